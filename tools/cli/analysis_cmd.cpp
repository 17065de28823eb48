// tarnwick-cli analyse-game / analyse-pdn: an analysis run through the game
// controller, as the desktop program's "Analyze game" and "Analyze PDN..."
// do; prints the analysis file's path at the end.

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/settings_store.h"
#include "commands.h"
#include "engine_setup.h"
#include "game/analysis_run.h"
#include "game/commands.h"
#include "game/controller_loop.h"
#include "game/headless_view.h"
#include "pdn/pdn_error.h"
#include "pdn/pdn_reader.h"

namespace {

struct AnalysisOptions {
    std::string name;  // the command's
    std::string file;
    int game = 1;
    double time = 1.0;
    bool allscores = false;
    int hash = 64;
    int threads = 1;
    cli::EvalChoice eval;
};

// Progress on stderr: one line a game, or a line kept up to date on a terminal.
void show_progress(const char *command, std::size_t game, int position, std::size_t games) {
    static const bool terminal = ::isatty(STDERR_FILENO) != 0;
    if (terminal)
        std::fprintf(stderr, "\r%s: game %zu of %zu, move %d   ", command, game + 1, games, position / 2 + 1);
    else if (position == 0)
        std::fprintf(stderr, "%s: game %zu of %zu\n", command, game + 1, games);
}

// The games of the file, read once to refuse a file without any before
// the engine starts (exit status 2).
bool file_has_games(const char *command, const std::string &file) {
    if (!cli::readable_file(command, file)) return false;
    PdnGames games;
    try {
        read_pdn_file(file, games);
    } catch (const PdnError &e) {
        cli::fail_input(std::string(command) + ": " + e.what());
        return false;
    }
    if (games.empty()) cli::fail_input(std::string(command) + ": no games in " + file);
    return !games.empty();
}

// Exit status: 0 when every game was analysed and written, 1 when a game
// could not be replayed or the analysis file could not be written, 2 for a
// file that cannot be read or holds no games.
void run_analysis(const AnalysisOptions &o, bool whole_file) {
    const char *command = whole_file ? "analyse-pdn" : "analyse-game";
    if (!file_has_games(command, o.file)) return;
    Engine *engine = cli::start_engine(o.name, o.eval, o.hash, o.threads, true);
    if (!engine) return;
    Settings &s = app_settings();
    s.game_clock_mode = 0;
    s.seconds_per_move = o.time;
    s.pondering = 0;
    s.sound = 0;
    HeadlessOptions view_options;
    view_options.status_bar = false;
    HeadlessView view(stdout, view_options);
    auto c = std::make_unique<Controller>();
    AnalysisRun run;
    controller_init(*c, view, *engine);
    c->databases = cli::engine_databases();
    attach_analysis_run(run, *c);
    run.go_on_after_bad_game = true;
    run.progress = [command](std::size_t game, int position, std::size_t games) {
        show_progress(command, game, position, games);
    };
    bool loaded = true;
    if (whole_file) run.pdn_file = o.file;
    else loaded = load_pdn_game(*c, o.file, o.game - 1);
    if (!loaded) {
        cli::fail_input(std::string(command) + ": cannot load game " + std::to_string(o.game) + " of " + o.file);
    } else {
        const int command_id = whole_file ? (o.allscores ? CMD_ANALYZE_PDN_ALLSCORES : CMD_ANALYZE_PDN)
                                          : (o.allscores ? CMD_ANALYZE_GAME_ALLSCORES : CMD_ANALYZE_GAME);
        run_command(*c, command_id);
        const bool started = is_analysis_run_mode(c->gui_mode);
        run_controller_loop(*c, [&] { return !is_analysis_run_mode(c->gui_mode); });
        if (::isatty(STDERR_FILENO)) std::fprintf(stderr, "\n");
        for (const std::string &error : run.game_errors) std::fprintf(stderr, "%s: %s: %s\n", command, o.file.c_str(), error.c_str());
        if (run.write_failed)
            std::fprintf(stderr, "%s: cannot write the analysis file %s\n", command, analysis_file_path().c_str());
        else if (!started)
            std::fprintf(stderr, "%s: the analysis of %s did not start\n", command, o.file.c_str());
        if (!started || run.write_failed || !run.game_errors.empty()) cli::exit_status() = 1;
    }
    controller_shutdown(*c);
}

CLI::App *add_analysis_command(CLI::App &app, const char *name, const char *help,
                               const std::shared_ptr<AnalysisOptions> &o) {
    auto *sub = app.add_subcommand(name, help);
    sub->add_option("pdn", o->file, "PDN file")->required();
    sub->add_option("--time", o->time, "Seconds per position")->check(cli::number_in(0.001, 3600));
    sub->add_flag("--allscores", o->allscores, "Search every root move (allscores)");
    sub->add_option("--hash", o->hash, "Hash table size in MB")->check(CLI::Range(1, 4096));
    sub->add_option("--threads", o->threads, "Search threads")->check(CLI::Range(1, 16));
    cli::add_eval_options(sub, o->eval);
    o->name = name;
    return sub;
}

}  // namespace

static cli::RegisterCommand reg([](CLI::App &app) {
    auto game = std::make_shared<AnalysisOptions>();
    auto *g = add_analysis_command(app, "analyse-game", "Analyse one game of a PDN file; prints the analysis file",
                                   game);
    g->add_option("--game", game->game, "Game number in the file, from 1")->check(CLI::Range(1, 1000000));
    g->callback([game] {
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        run_analysis(*game, false);
    });
    auto file = std::make_shared<AnalysisOptions>();
    auto *f = add_analysis_command(app, "analyse-pdn", "Analyse every game of a PDN file; prints the analysis file",
                                   file);
    f->callback([file] {
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        run_analysis(*file, true);
    });
});
