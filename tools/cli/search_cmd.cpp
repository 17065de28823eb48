// tarnwick-cli analyse and bench: the engine on one position or on a fixed set.

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

#include "app/folders.h"
#include "app/settings_store.h"
#include "board/fen.h"
#include "board/move_text.h"
#include "bench_positions.h"
#include "engine_setup.h"
#include "network_option.h"
#include "commands.h"
#include "game/engine_answer.h"
#include "search/engine.h"

namespace {

struct AnalyseOptions {
    double time = 5.0;
    // 0 means that no depth was given and the time decides; the option itself accepts 1 to 60.
    int depth = 0;
    int hash = 64;
    int threads = 1;
    bool allscores = false;
    std::string egdb;  // the win/loss/draw database folder instead of the settings'
    std::string aux;   // the distance database folder instead of the settings'
    std::string fen;
    cli::EvalChoice eval;
};

void analyse(const AnalyseOptions &o) {
    Position p;
    int side = WHITE;
    if (!cli::read_position("analyse", o.fen, p, side)) return;
    // Both folder options overwrite the program's settings in memory, and they do so before
    // start_engine, so that the engine starts with the chosen folders in place.
    if (!o.egdb.empty()) {
        Settings &s = app_settings();
        // The comparison is >= because the terminating zero needs a byte too: a field of N bytes
        // holds N - 1 characters. Without the check snprintf would cut the name short and the
        // settings would point to another folder.
        if (o.egdb.size() >= sizeof s.wld_directory) return cli::fail_input("folder name too long: " + o.egdb);
        std::snprintf(s.wld_directory, sizeof s.wld_directory, "%s", o.egdb.c_str());
        s.wld_enable = 1;
        s.wld_parallel_init = 0;  // open before the search
    }
    if (!o.aux.empty()) {
        Settings &s = app_settings();
        if (o.aux.size() >= sizeof s.aux_directory) return cli::fail_input("folder name too long: " + o.aux);
        std::snprintf(s.aux_directory, sizeof s.aux_directory, "%s", o.aux.c_str());
        s.aux_enable = 1;
    }
    Engine *engine = cli::start_engine("analyse", o.eval, o.hash, o.threads, true);
    if (!engine) return;
    EngineQuestion q;
    q.position = p;
    q.side = static_cast<Colour>(side);
    // With a depth given, 1e9 seconds (over thirty years) takes the clock out of play, and the
    // depth ends the search.
    q.time_per_move = o.depth > 0 ? 1e9 : o.time;
    q.depth = o.depth;
    q.book = false;  // analysis searches every position
    q.flags = GM_ANALYSIS | (o.allscores ? GM_ALLSCORES : 0);
    q.databases = cli::engine_databases();
    // Becomes true with the first line the engine reports. If it is still false afterwards, the
    // answer came without search output and its text has not been seen by the user.
    bool searched = false;
    const EngineAnswer a = ask_engine(*engine, q, [&searched](const std::string &line) {
        searched = true;
        std::printf("%s\n", line.c_str()), std::fflush(stdout);
    });
    const Move best = a.best;
    const int score = a.score;
    // Points into a.text, so it is valid as long as the answer a is in scope, which is to the end
    // of this function.
    const char *text = a.text.c_str();
    // The text of the answer holds the scores of the root moves here, so it is printed even though
    // search lines came before it.
    if (o.allscores) std::printf("%s\n", text);
    char notation[96];
    // The distance database's answer comes without a search.
    const bool answered = !searched && !o.allscores && move_notation(p, best, side, notation) != 0;
    if (answered) std::printf("%s\n", text);
    // A length of 0 means that there is no move to write. The answer's text is then printed with
    // "bestmove none"; the test above excludes this case, so the two branches do not both print
    // it.
    if (move_notation(p, best, side, notation) == 0) {
        std::printf("%s\n", text);
        std::printf("bestmove none score %d\n", score);
        return;
    }
    std::printf("bestmove %s score %d\n", notation, score);
}

struct BenchOptions {
    int depth = 10;
    int hash = 64;
    int threads = 1;
    int against = 0;  // thread count to compare with; 0: no comparison
    int rounds = 1;
    cli::EvalChoice eval;
};

// The measurements of a single search. The notation starts as an empty string, so it can be
// printed whatever move_notation writes.
struct BenchResult {
    std::uint64_t nodes = 0;
    double seconds = 0;
    char notation[96] = "";
};

// One search of `fen` from an empty table with `threads` threads.
BenchResult bench_position(Engine &engine, const char *fen, int depth, int threads) {
    SearchTask task;
    int side = WHITE;
    fen_to_position(fen, task.position, side);
    task.side = static_cast<Colour>(side);
    task.limits = fixed_depth_limits(depth);  // without the book: the benchmark searches every position
    // Entries left by the position before, or by the same position with another thread count,
    // would shorten this search. Clearing the table and setting the threads both come before the
    // clock starts, so neither is part of the measured time.
    engine.clear_table();
    engine.set_threads(threads);
    BenchResult r;
    const auto start = std::chrono::steady_clock::now();
    const SearchResult result = engine.search(task);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.nodes = engine.nodes();
    // Uses the position from before the search's move, with the side read from the FEN.
    move_notation(task.position, result.best, side, r.notation);
    return r;
}

// The rate is total nodes over total seconds, not the mean of the separate rates. A million nodes
// in 1 s and a million in 3 s give 500000 nps, where the mean of the rates would be about 667000.
// A time of 0 prints 0.
void print_total(const char *label, std::uint64_t nodes, double seconds) {
    std::printf("%s: %llu nodes, %.3f s, %.0f nps\n", label, static_cast<unsigned long long>(nodes), seconds,
                seconds > 0 ? static_cast<double>(nodes) / seconds : 0.0);
}

// Runs the positions one by one and prints a line as soon as each is done, so a long benchmark
// shows its progress. The final line is computed from the sums.
void bench_once(Engine &engine, const BenchOptions &o) {
    std::uint64_t total_nodes = 0;
    double total_seconds = 0;
    int n = 0;
    for (const char *fen : cli::BENCH_POSITIONS) {
        const BenchResult r = bench_position(engine, fen, o.depth, o.threads);
        std::printf("%2d %-6s %12llu nodes %8.3f s\n", ++n, r.notation, static_cast<unsigned long long>(r.nodes),
                    r.seconds);
        std::fflush(stdout);
        total_nodes += r.nodes;
        total_seconds += r.seconds;
    }
    // Work is split between threads only when there is more than one, so a single-thread run
    // leaves this line out.
    if (o.threads > 1)
        std::printf("split points: %llu\n",
                    static_cast<unsigned long long>(engine.splits_opened()));
    print_total("bench", total_nodes, total_seconds);
}

// Every position with both thread counts in turn, the order swapped from one
// round to the next, so that a machine whose speed drifts slows both alike.
void bench_compare(Engine &engine, const BenchOptions &o) {
    // In these arrays index 0 is the --against count and index 1 the --threads count. All the sums
    // and ratios below rely on that order.
    std::uint64_t nodes[2] = {0, 0};
    double seconds[2] = {0, 0};
    const int counts[2] = {o.against, o.threads};
    for (int round = 0; round < o.rounds; ++round) {
        // Kept apart from the overall sums so that each round prints its own speed-up, and the
        // spread between rounds can be seen.
        double round_seconds[2] = {0, 0};
        for (const char *fen : cli::BENCH_POSITIONS) {
            for (int k = 0; k < 2; ++k) {
                // Round 0 runs index 0 then 1, round 1 runs 1 then 0, round 2 is like round 0
                // again. With an even number of rounds both counts go first equally often.
                const int which = (k + round) % 2;
                const BenchResult r = bench_position(engine, fen, o.depth, counts[which]);
                nodes[which] += r.nodes;
                seconds[which] += r.seconds;
                round_seconds[which] += r.seconds;
            }
        }
        // The speed-up is the time of --against divided by the time of --threads: 8 s against 2 s
        // gives 4.000. A value above 1 means that --threads was faster.
        std::printf("round %d: %d threads %.3f s, %d threads %.3f s, speed-up %.3f\n", round + 1, o.against,
                    round_seconds[0], o.threads, round_seconds[1],
                    round_seconds[1] > 0 ? round_seconds[0] / round_seconds[1] : 0.0);
        std::fflush(stdout);
    }
    for (int k = 0; k < 2; ++k) {
        const std::string label = "bench " + std::to_string(counts[k]) + " threads";
        print_total(label.c_str(), nodes[k], seconds[k]);
    }
    // Taken from the summed times, so slow rounds weigh more than in a mean of the ratios printed
    // per round.
    std::printf("speed-up: %.3f\n", seconds[1] > 0 ? seconds[0] / seconds[1] : 0.0);
}

void bench(const BenchOptions &o) {
    Engine *engine = cli::start_engine("bench", o.eval, o.hash);
    if (!engine) return;
    engine->apply_settings();  // builds the table outside the timings
    // --against accepts 1 or more, so 0 can only mean that the option was not given.
    if (o.against > 0) bench_compare(*engine, o);
    else bench_once(*engine, o);
}

cli::RegisterCommand reg([](CLI::App &app) {
    auto a = std::make_shared<AnalyseOptions>();
    auto *analyse_cmd = app.add_subcommand("analyse", "Search one position and print the engine's lines");
    auto *time = analyse_cmd->add_option("--time", a->time, "Seconds for the search")->check(cli::number_in(0.001, 3600));
    // A depth and a time cannot be given together, because analyse would ignore the time once a
    // depth is set.
    analyse_cmd->add_option("--depth", a->depth, "Search to this depth instead")->check(CLI::Range(1, 60))->excludes(time);
    analyse_cmd->add_option("--hash", a->hash, "Transposition table size in MB")->check(CLI::Range(1, 65536));
    analyse_cmd->add_option("--threads", a->threads, "Search threads")->check(CLI::Range(1, MAX_THREADS));
    analyse_cmd->add_flag("--allscores", a->allscores, "Score every root move");
    analyse_cmd->add_option("--egdb", a->egdb, "Endgame database folder (win/loss/draw) to use instead of the settings' one");
    analyse_cmd->add_option("--aux", a->aux, "Distance database folder (moves to conversion or distance to win) to use instead of the settings' one");
    analyse_cmd->add_option("fen", a->fen, "Position as FEN")->required();
    cli::add_eval_options(analyse_cmd, a->eval);
    analyse_cmd->callback([a] { analyse(*a); });

    auto b = std::make_shared<BenchOptions>();
    auto *bench_cmd = app.add_subcommand("bench", "Search a fixed set of positions to a fixed depth");
    bench_cmd->add_option("--depth", b->depth, "Depth of every search")->check(CLI::Range(1, 60));
    bench_cmd->add_option("--hash", b->hash, "Transposition table size in MB")->check(CLI::Range(1, 65536));
    bench_cmd->add_option("--threads", b->threads, "Search threads")->check(CLI::Range(1, MAX_THREADS));
    auto *against = bench_cmd
                        ->add_option("--against", b->against,
                                     "Also search every position with this many threads, in turn, and print the speed-up")
                        ->check(CLI::Range(1, MAX_THREADS));
    // Rounds have a meaning only in bench_compare, so --rounds without --against is refused while
    // parsing instead of being silently ignored.
    bench_cmd->add_option("--rounds", b->rounds, "Rounds over the positions when comparing")
        ->check(CLI::Range(1, 1000))
        ->needs(against);
    cli::add_eval_options(bench_cmd, b->eval);
    bench_cmd->callback([b] { bench(*b); });
});

}  // namespace
