// "settings": shows the stored settings (or the defaults of this machine);
// "text": shows a text by string id in a language.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/builtin_texts.h"
#include "app/folders.h"
#include "app/languages.h"
#include "app/settings_store.h"
#include "commands.h"
#include "engine_setup.h"

namespace {

// Registers two subcommands that print what the program has stored or built in, without starting
// an engine. One fills the program's global settings records, from storage or with defaults, and
// then prints them; the other checks the id and the language before it loads a language folder and
// prints one string. Both work on state shared with the rest of the program: the folders, the
// language list and the settings records. The program folder therefore has to be set up before
// anything reads it from app_folders().
const char *yes_no(int value) { return value ? "yes" : "no"; }

// The caller prints the raw number beside this name, so a value outside 0 to 3 still shows up as,
// for example, "5 (unknown)".
const char *book_mode_name(int mode) {
    switch (mode) {
    case 0: return "off";
    case 1: return "all kinds of moves";
    case 2: return "good moves";
    case 3: return "best moves";
    default: return "unknown";
    }
}

// The stored value is a menu command number, not an index into LANGUAGES, hence the search. A
// number that matches no entry is kept in the result, so a bad record can be recognised from the
// output.
std::string language_name(int command) {
    for (const Language &language : LANGUAGES)
        if (language.command == command) return language.name;
    return "unknown (" + std::to_string(command) + ")";
}

void print_window(const char *name, const WindowRecord &w) {
    std::printf("%s window: %s, at %d,%d, %d x %d\n", name, w.shown ? "shown" : "hidden", w.x, w.y, w.width,
                w.height);
}

// Takes two of the three settings records as parameters and fetches the third itself through
// app_settings3(), so the caller must have filled all three before the call.
void print_settings(const Settings &s, const Settings2 &s2) {
    std::printf("time command: %d\ngame clock: %s\nseconds per move: %g\n", s.time_command,
                yes_no(s.game_clock_mode), s.seconds_per_move);
    std::printf("clock: %g minutes for %d moves\noperator time: %d s\n", s.clock_minutes, s.clock_moves,
                s.operator_seconds);
    std::printf("invert board: %s\nsave on exit: %s\nsquare numbers: %s\nmatch start positions: %d\n",
                yes_no(s.invert_board), yes_no(s.save_on_exit), yes_no(s.square_numbers), s.match_start_positions);
    std::printf("square size: %d pixels\nbook mode: %d (%s)\nsearch threads: %d\npondering: %s\nsound: %s\n",
                s.square_size, s.book_mode, book_mode_name(s.book_mode), s.search_threads, yes_no(s.pondering),
                yes_no(s.sound));
    std::printf("DamExchange host: %s\nhashtable size: %d MB\n", s.dxp_host, s.hash_mb);
    std::printf("WLD databases: %s\nWLD parallel init: %s\nWLD max pieces: %d\nWLD memory: %d MB\nWLD directory: %s\n",
                yes_no(s.wld_enable), yes_no(s.wld_parallel_init), s.wld_max_pieces, s.wld_cache_mb,
                s.wld_directory);
    std::printf("auxiliary databases: %s\nauxiliary db directory: %s\n", yes_no(s.aux_enable), s.aux_directory);
    std::printf("frame window: at %d,%d, %d x %d\n", s.frame_window.x, s.frame_window.y, s.frame_window.width,
                s.frame_window.height);
    print_window("clock", s.clock_window);
    print_window("game", s.game_window);
    print_window("status", s.status_window);
    print_window("ponder", s.ponder_window);
    print_window("DamExchange", s.dxp_window);
    print_window("evaluation", app_settings3().evaluation_window);
    std::printf("font: %s %g points%s%s\nbackground: %d\n", s.font_face, static_cast<double>(s.font_points),
                s.font_bold ? " bold" : "", s.font_italic ? " italic" : "", s.background);
    std::printf("language: %s\nmatch repeat count: %d\nstart positions file: %s\n", language_name(s2.language).c_str(),
                s2.match_repeat_count, s2.start_positions_file);
    std::printf("incremental time: %s\nmatch incremental time: %s\ninitial seconds: %g\nincrement seconds: %g\n",
                yes_no(s2.increment_mode), yes_no(s2.match_incremental_time), s2.initial_seconds,
                s2.increment_seconds);
}

// The reverse of language_name. The comparison is exact, including case: "dutch" does not find an
// entry called "Dutch". An empty optional means no match, which keeps every int usable as a
// command number.
std::optional<int> language_command(const std::string &name) {
    for (const Language &language : LANGUAGES)
        if (name == language.name) return language.command;
    return std::nullopt;
}

}  // namespace

static cli::RegisterCommand reg([](CLI::App &app) {
    auto *settings = app.add_subcommand("settings", "Show the stored settings of this user");
    // The option values live on the heap because parsing and the callback happen after this setup
    // function has returned. CLI11 writes into the pointed-to object, and the callback's copy of
    // the pointer keeps it alive.
    auto defaults = std::make_shared<bool>(false);
    settings->add_flag("--defaults", *defaults, "Show the defaults for this machine instead");
    settings->callback([=] {
        init_program_folder();
        load_languages(app_folders().program_folder);
        cli::init_data();  // the defaults look for databases in the data folder too
        // The second and third records are replaced by fresh objects, since print_settings reads
        // from all three and would otherwise mix in whatever they held.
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
        // An id counts as unknown when its built-in text is empty. This test comes before the
        // language lookup, so with both arguments wrong only the id is reported.
        if (builtin_text(*id)[0] == '\0')
            return cli::fail_input("text: no text with id " + std::to_string(*id) + " (ids run from " +
                                   std::to_string(FIRST_TEXT_ID) + " to " + std::to_string(LAST_TEXT_ID) + ")");
        const auto command = language_command(*language);
        if (!command) return cli::fail_input("unknown language: " + *language);
        std::string program_folder = *folder;
        // Only a run without --program-folder sets up the program's own folder. A given folder is
        // brought to the form with a final slash: "/opt/x" becomes "/opt/x/", and "/opt/x/" stays
        // as it is.
        if (program_folder.empty()) {
            init_program_folder();
            program_folder = app_folders().program_folder;
        } else if (program_folder.back() != '/') {
            program_folder += '/';
        }
        load_languages(program_folder);
        // A missing language file is only a notice on stderr: the text is still printed and the
        // exit status is left alone. English gets no notice.
        if (language_available(*command))
            set_current_language(*command);
        else if (*command != CMD_LANGUAGE_ENGLISH)
            std::fprintf(stderr, "%s not found, showing the built-in text\n",
                         language_file_path(program_folder, language->c_str()).c_str());
        std::printf("%s\n", language_text(*id).c_str());
    });
});
