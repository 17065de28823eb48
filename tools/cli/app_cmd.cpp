// "settings": shows the stored settings (or the defaults of this machine);
// "text": shows a text by string id in a language.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/folders.h"
#include "app/languages.h"
#include "app/settings_store.h"
#include "commands.h"

namespace {

void print_window(const char *name, const WindowRecord &w) {
    std::printf("%s window: shown %d, x %d, y %d, width %d, height %d\n", name, w.shown, w.x, w.y, w.width, w.height);
}

void print_settings(const Settings &s, const Settings2 &s2) {
    std::printf("time command: %d\ngame clock mode: %d\nseconds per move: %g\n", s.time_command, s.game_clock_mode,
                s.seconds_per_move);
    std::printf("clock minutes: %g\nclock moves: %d\noperator seconds: %d\n", s.clock_minutes, s.clock_moves,
                s.operator_seconds);
    std::printf("invert board: %d\nsave on exit: %d\nsquare numbers: %d\nmatch start positions: %d\n",
                s.invert_board, s.save_on_exit, s.square_numbers, s.match_start_positions);
    std::printf("square size: %d\nbook mode: %d\nsearch threads: %d\npondering: %d\nsound: %d\n", s.square_size,
                s.book_mode, s.search_threads, s.pondering, s.sound);
    std::printf("DamExchange host: %s\nhashtable size: %d\n", s.dxp_host, s.hash_mb);
    std::printf("WLD enable: %d\nWLD parallel init: %d\nWLD max pieces: %d\nWLD memory: %d\nWLD directory: %s\n",
                s.wld_enable, s.wld_parallel_init, s.wld_max_pieces, s.wld_cache_mb, s.wld_directory);
    std::printf("Auxiliary db enable: %d\nAuxiliary db directory: %s\n", s.aux_enable, s.aux_directory);
    std::printf("frame window: x %d, y %d, width %d, height %d\n", s.frame_window.x, s.frame_window.y,
                s.frame_window.width, s.frame_window.height);
    print_window("clock", s.clock_window);
    print_window("game", s.game_window);
    print_window("status", s.status_window);
    print_window("ponder", s.ponder_window);
    print_window("DamExchange", s.dxp_window);
    print_window("evaluation", app_settings3().evaluation_window);
    std::printf("font: %s %g bold %d italic %d\nbackground: %d\n", s.font_face, static_cast<double>(s.font_points),
                s.font_bold, s.font_italic, s.background);
    std::printf("language: %d\nmatch repeat count: %d\nstart positions file: %s\n", s2.language,
                s2.match_repeat_count, s2.start_positions_file);
    std::printf("increment mode: %d\nmatch incremental time: %d\ninitial seconds: %g\nincrement seconds: %g\n",
                s2.increment_mode, s2.match_incremental_time, s2.initial_seconds, s2.increment_seconds);
}

std::optional<int> language_command(const std::string &name) {
    for (const Language &language : LANGUAGES)
        if (name == language.name) return language.command;
    return std::nullopt;
}

}  // namespace

static cli::RegisterCommand reg([](CLI::App &app) {
    auto *settings = app.add_subcommand("settings", "Show the stored settings of this user");
    auto defaults = std::make_shared<bool>(false);
    settings->add_flag("--defaults", *defaults, "Show the defaults for this machine instead");
    settings->callback([=] {
        init_program_folder();
        load_languages(app_folders().program_folder);
        if (*defaults) {
            default_settings();
            app_settings2() = Settings2();
            app_settings3() = Settings3();
        } else {
            load_settings();
        }
        std::printf("settings folder: %s\nstored: %s\n", settings_folder().c_str(),
                    settings_were_defaulted() ? "no (defaults)" : "yes");
        print_settings(app_settings(), app_settings2());
    });

    auto *text = app.add_subcommand("text", "Show the text of a string id");
    auto id = std::make_shared<int>(0);
    auto language = std::make_shared<std::string>("English");
    auto folder = std::make_shared<std::string>();
    text->add_option("id", *id, "String id")->required();
    text->add_option("--language", *language, "Language name, e.g. Dutch");
    text->add_option("--program-folder", *folder, "Folder holding Languages/ (default: the program's folder)");
    text->callback([=] {
        const auto command = language_command(*language);
        if (!command) return cli::fail_input("unknown language: " + *language);
        std::string program_folder = *folder;
        if (program_folder.empty()) {
            init_program_folder();
            program_folder = app_folders().program_folder;
        } else if (program_folder.back() != '/') {
            program_folder += '/';
        }
        load_languages(program_folder);
        if (language_available(*command))
            set_current_language(*command);
        else if (*command != CMD_LANGUAGE_ENGLISH)
            std::fprintf(stderr, "%s not found, showing the built-in text\n",
                         language_file_path(program_folder, language->c_str()).c_str());
        std::printf("%s\n", language_text(*id).c_str());
    });
});
