// tarnwick-cli autoplay: the engine plays both sides through the game
// controller, the way the desktop program's "Autoplay" does, printing what the
// windows would show.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/settings_store.h"
#include "board/movegen.h"
#include "commands.h"
#include "engine_setup.h"
#include "game/commands.h"
#include "game/controller_loop.h"
#include "game/headless_view.h"
#include "pdn/board_game.h"

namespace {

struct AutoplayOptions {
    double time = 0.2;
    std::string fen;
    int max_moves = 200;
    int hash = 64;
    int threads = 1;
    bool board = false;
    cli::EvalChoice eval;
};

// How the game stood when autoplay stopped: the side to move without a
// move has lost; the controller stops on a drawn ending; else no result.
int autoplay_result(const Controller &c, bool stopped_by_controller) {
    MoveList moves;
    if (generate_moves(c.current_position, c.side_to_move, moves) == 0) return c.side_to_move == WHITE ? 2 : 1;
    if (stopped_by_controller && c.verdict == VERDICT_DRAW) return 3;
    return 0;
}

void autoplay(const AutoplayOptions &o) {
    Position p;
    int side = WHITE;
    if (!o.fen.empty() && !cli::read_position("autoplay", o.fen, p, side)) return;
    Engine *engine = cli::start_engine("autoplay", o.eval, o.hash, o.threads, true);
    if (!engine) return;
    app_settings().seconds_per_move = o.time;
    app_settings().pondering = 0;
    HeadlessOptions view_options;
    view_options.board = o.board;
    HeadlessView view(stdout, view_options);
    Controller c;
    controller_init(c, view, *engine);
    c.databases = cli::engine_databases();
    if (!o.fen.empty()) paste_text(c, o.fen);
    run_command(c, CMD_AUTOPLAY);
    const bool ended = run_controller_loop(c, [&] {
        return c.gui_mode != AUTOPLAY_MODE || c.history.history_end > o.max_moves;
    });
    const bool stopped_by_controller = c.gui_mode != AUTOPLAY_MODE;
    if (c.gui_mode == AUTOPLAY_MODE) run_command(c, CMD_NORMAL);
    controller_shutdown(c);
    const GameInfo &i = c.info;
    const int result = autoplay_result(c, stopped_by_controller);
    std::printf("%s", board_game_file_text(i.event, i.date, i.white_name, i.black_name, result_text(result),
                                           history_entries(c.history))
                          .c_str());
    if (!ended) cli::exit_status() = 1;
    // The engine's worker threads wait on events that static destructors
    // would destroy under them; leave without running those destructors.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(cli::exit_status());
}

}  // namespace

static cli::RegisterCommand reg([](CLI::App &app) {
    auto options = std::make_shared<AutoplayOptions>();
    auto *sub = app.add_subcommand("autoplay", "The engine plays both sides through the game controller");
    sub->add_option("--time", options->time, "Seconds per move")->check(cli::number_in(0.001, 3600));
    sub->add_option("--fen", options->fen, "Start position (FEN); the standard start when absent");
    sub->add_option("--max-moves", options->max_moves, "Stop after this many half moves")->check(CLI::Range(1, 799));
    sub->add_option("--hash", options->hash, "Hash table size in MB")->check(CLI::Range(1, 4096));
    sub->add_option("--threads", options->threads, "Search threads")->check(CLI::Range(1, 16));
    cli::add_eval_options(sub, options->eval);
    sub->add_flag("--board", options->board, "Print the board after every move");
    sub->callback([options] { autoplay(*options); });
});
