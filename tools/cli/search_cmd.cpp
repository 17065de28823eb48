// tarnwick-cli analyse and bench: the engine on one position or on a fixed set.

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

#include "app/folders.h"
#include "app/settings_store.h"
#include "board/fen.h"
#include "board/move_text.h"
#include "engine_setup.h"
#include "commands.h"
#include "game/engine_answer.h"
#include "search/engine.h"

namespace {

struct AnalyseOptions {
    double time = 5.0;
    int depth = 0;
    int hash = 64;
    int threads = 1;
    bool allscores = false;
    std::string egdb;  // the win/loss/draw database folder instead of the settings'
    std::string aux;   // the distance database folder instead of the settings'
    std::string fen;
};

void analyse(const AnalyseOptions &o) {
    Position p;
    int side = WHITE;
    if (!cli::read_position("analyse", o.fen, p, side)) return;
    if (!o.egdb.empty()) {
        Settings &s = app_settings();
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
    Engine *engine = cli::start_engine(o.hash, o.threads, true);
    if (!engine) return;
    EngineQuestion q;
    q.position = p;
    q.side = static_cast<Colour>(side);
    q.time_per_move = o.depth > 0 ? 1e9 : o.time;
    q.depth = o.depth;
    q.book = false;  // analysis searches every position
    q.flags = GM_ANALYSIS | (o.allscores ? GM_ALLSCORES : 0);
    q.databases = cli::engine_databases();
    bool searched = false;
    const EngineAnswer a = ask_engine(*engine, q, [&searched](const std::string &line) {
        searched = true;
        std::printf("%s\n", line.c_str()), std::fflush(stdout);
    });
    const Move best = a.best;
    const int score = a.score;
    const char *text = a.text.c_str();
    if (o.allscores) std::printf("%s\n", text);
    char notation[96];
    // The distance database's answer comes without a search.
    const bool answered = !searched && !o.allscores && move_notation(p, best, side, notation) != 0;
    if (answered) std::printf("%s\n", text);
    if (move_notation(p, best, side, notation) == 0) {
        std::printf("%s\n", text);
        std::printf("bestmove none score %d\n", score);
        return;
    }
    std::printf("bestmove %s score %d\n", notation, score);
}

// Openings, middle games with captures pending, endgames and king endings.
const char *const BENCH_POSITIONS[] = {
    "W:W31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50:B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20",
    "B:W28,31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50:B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20",
    "W:W27,28,31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48:B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,22",
    "B:W27,28,30,31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,48:B1,2,3,4,6,7,8,9,10,11,12,13,14,15,16,17,18,19,21,23",
    "W:W25,27,28,30,32,33,34,35,37,38:B12,13,14,16,18,19,21,23,24,26",
    "W:W26,27,28,29,31,32,33,36,37,38,39,40,42,43,44,45,47:B3,4,7,8,9,10,12,13,14,15,16,17,18,19,20,23,24,25",
    "B:W29,31,32,33,34,35,36,37,38,39,40,41,42,43,45:B2,3,4,6,7,8,9,10,11,12,13,15,16,17,19",
    "W:W24,27,28,30,31,32,33,34,35,36,37,38,39,41,42,43:B3,5,6,8,9,10,11,12,13,14,15,16,17,18,20,21",
    "B:W25,27,28,31,32,33,34,36,37,38,40,41,42,43,44,46:B1,3,4,6,7,8,9,11,12,13,14,16,17,18,19,22",
    "W:W26,27,28,29,32,33,35,36,37,38,41,42,43,44:B4,6,7,8,9,11,12,13,14,15,17,18,19,20",
    "B:W23,27,28,32,33,34,35,38,39,40,42,43:B3,7,9,11,12,13,14,16,17,18,19,22",  // captures pending
    "W:W22,27,28,30,31,33,34,35,36,39:B2,8,9,12,13,14,17,18,19,23,24",            // captures pending
    "B:W29,30,32,34,35,37,38,40,44,45:B6,7,11,12,13,16,17,18,21,26",
    "W:W27,32,33,36,37,38,42,43:B8,9,12,13,17,18,19,24",
    "B:W28,33,34,39,40,45:B11,13,16,17,21,22",
    "W:W30,34,35,40,44:B6,11,16,17,21",
    "W:W32,38,43,48:B7,12,18,23",
    "B:W33,39,44:B8,13,24",
    "W:WK46,33,38:BK5,18",
    "B:WK3,K48:BK22,16,11",
    "W:WK28,K39:BK12",
    "B:WK1,K50,29:BK17,K35",
    "W:W37,38,42:BK23,14",
    "B:W16,31,36,41:BK45,20,15",
};

struct BenchOptions {
    int depth = 10;
    int hash = 64;
    int threads = 1;
    int against = 0;  // thread count to compare with; 0: no comparison
    int rounds = 1;
};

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
    engine.clear_table();
    engine.set_threads(threads);
    BenchResult r;
    const auto start = std::chrono::steady_clock::now();
    const SearchResult result = engine.search(task);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.nodes = engine.nodes();
    move_notation(task.position, result.best, side, r.notation);
    return r;
}

void print_total(const char *label, std::uint64_t nodes, double seconds) {
    std::printf("%s: %llu nodes, %.3f s, %.0f nps\n", label, static_cast<unsigned long long>(nodes), seconds,
                seconds > 0 ? static_cast<double>(nodes) / seconds : 0.0);
}

void bench_once(Engine &engine, const BenchOptions &o) {
    std::uint64_t total_nodes = 0;
    double total_seconds = 0;
    int n = 0;
    for (const char *fen : BENCH_POSITIONS) {
        const BenchResult r = bench_position(engine, fen, o.depth, o.threads);
        std::printf("%2d %-6s %12llu nodes %8.3f s\n", ++n, r.notation, static_cast<unsigned long long>(r.nodes),
                    r.seconds);
        std::fflush(stdout);
        total_nodes += r.nodes;
        total_seconds += r.seconds;
    }
    if (o.threads > 1)
        std::printf("split points: %llu\n",
                    static_cast<unsigned long long>(engine.splits_opened()));
    print_total("bench", total_nodes, total_seconds);
}

// Every position with both thread counts in turn, the order swapped from one
// round to the next, so that a machine whose speed drifts slows both alike.
void bench_compare(Engine &engine, const BenchOptions &o) {
    std::uint64_t nodes[2] = {0, 0};
    double seconds[2] = {0, 0};
    const int counts[2] = {o.against, o.threads};
    for (int round = 0; round < o.rounds; ++round) {
        double round_seconds[2] = {0, 0};
        for (const char *fen : BENCH_POSITIONS) {
            for (int k = 0; k < 2; ++k) {
                const int which = (k + round) % 2;
                const BenchResult r = bench_position(engine, fen, o.depth, counts[which]);
                nodes[which] += r.nodes;
                seconds[which] += r.seconds;
                round_seconds[which] += r.seconds;
            }
        }
        std::printf("round %d: %d threads %.3f s, %d threads %.3f s, speed-up %.3f\n", round + 1, o.against,
                    round_seconds[0], o.threads, round_seconds[1],
                    round_seconds[1] > 0 ? round_seconds[0] / round_seconds[1] : 0.0);
        std::fflush(stdout);
    }
    for (int k = 0; k < 2; ++k) {
        const std::string label = "bench " + std::to_string(counts[k]) + " threads";
        print_total(label.c_str(), nodes[k], seconds[k]);
    }
    std::printf("speed-up: %.3f\n", seconds[1] > 0 ? seconds[0] / seconds[1] : 0.0);
}

void bench(const BenchOptions &o) {
    Engine *engine = cli::start_engine(o.hash);
    if (!engine) return;
    engine->apply_settings();  // builds the table outside the timings
    if (o.against > 0) bench_compare(*engine, o);
    else bench_once(*engine, o);
}

cli::RegisterCommand reg([](CLI::App &app) {
    auto a = std::make_shared<AnalyseOptions>();
    auto *analyse_cmd = app.add_subcommand("analyse", "Search one position and print the engine's lines");
    auto *time = analyse_cmd->add_option("--time", a->time, "Seconds for the search")->check(cli::number_in(0.001, 3600));
    analyse_cmd->add_option("--depth", a->depth, "Search to this depth instead")->check(CLI::Range(1, 60))->excludes(time);
    analyse_cmd->add_option("--hash", a->hash, "Transposition table size in MB")->check(CLI::Range(1, 65536));
    analyse_cmd->add_option("--threads", a->threads, "Search threads")->check(CLI::Range(1, MAX_THREADS));
    analyse_cmd->add_flag("--allscores", a->allscores, "Score every root move");
    analyse_cmd->add_option("--egdb", a->egdb, "Endgame database folder (win/loss/draw) to use instead of the settings' one");
    analyse_cmd->add_option("--aux", a->aux, "Distance database folder (moves to conversion or distance to win) to use instead of the settings' one");
    analyse_cmd->add_option("fen", a->fen, "Position as FEN")->required();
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
    bench_cmd->add_option("--rounds", b->rounds, "Rounds over the positions when comparing")
        ->check(CLI::Range(1, 1000))
        ->needs(against);
    bench_cmd->callback([b] { bench(*b); });
});

}  // namespace
