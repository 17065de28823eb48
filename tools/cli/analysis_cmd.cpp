// tarnwick-cli analyse-game / analyse-pdn: an analysis run through the game
// controller, as the desktop program's "Analyze game" and "Analyze PDN..."
// do; prints the analysis file's path at the end.

#include <cstdio>
#include <memory>
#include <string>

#include "app/settings_store.h"
#include "commands.h"
#include "engine_setup.h"
#include "game/analysis_run.h"
#include "game/commands.h"
#include "game/controller_loop.h"
#include "game/headless_view.h"
#include "game/search_thread.h"

namespace {

struct AnalysisOptions {
    std::string file;
    int game = 1;
    double time = 1.0;
    bool allscores = false;
    int hash = 64;
    int threads = 1;
};

void run_analysis(const AnalysisOptions &o, bool whole_file) {
    Engine *engine = cli::start_engine(o.hash, o.threads, true);
    if (!engine) return;
    start_search_thread(*engine);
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
    attach_analysis_run(run, *c);
    bool loaded = true;
    if (whole_file) run.pdn_file = o.file;
    else loaded = load_pdn_game(*c, o.file, o.game - 1);
    if (!loaded) {
        cli::fail_input("cannot load game " + std::to_string(o.game) + " of " + o.file);
    } else {
        const int command = whole_file ? (o.allscores ? CMD_ANALYZE_PDN_ALLSCORES : CMD_ANALYZE_PDN)
                                       : (o.allscores ? CMD_ANALYZE_GAME_ALLSCORES : CMD_ANALYZE_GAME);
        const int finished_before = c->searches_done;
        run_command(*c, command);
        const bool started = is_analysis_run_mode(c->gui_mode);
        run_controller_loop(*c, [&] { return !is_analysis_run_mode(c->gui_mode); });
        // A run that never started (a message was shown) or ended by an error has no complete file.
        if (!started || c->searches_done == finished_before) cli::exit_status() = 1;
    }
    controller_shutdown(*c);
    stop_search_thread();
}

CLI::App *add_analysis_command(CLI::App &app, const char *name, const char *help,
                               const std::shared_ptr<AnalysisOptions> &o) {
    auto *sub = app.add_subcommand(name, help);
    sub->add_option("pdn", o->file, "PDN file")->required();
    sub->add_option("--time", o->time, "Seconds per position")->check(CLI::Range(0.001, 3600.0));
    sub->add_flag("--allscores", o->allscores, "Search every root move (allscores)");
    sub->add_option("--hash", o->hash, "Hash table size in MB")->check(CLI::Range(1, 4096));
    sub->add_option("--threads", o->threads, "Search threads")->check(CLI::Range(1, 16));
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
