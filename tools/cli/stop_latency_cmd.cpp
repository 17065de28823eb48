// tarnwick-cli stop-latency: how long a deep search takes to give its result
// once it is asked to stop.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

#include "bench_positions.h"
#include "board/fen.h"
#include "commands.h"
#include "engine_setup.h"
#include "search/engine.h"

namespace {

// The defaults apply to the options left out on the command line. The ranges are enforced only by
// the checks on the options, so code that fills this struct by other means must keep to them
// itself.
struct StopLatencyOptions {
    int depth = 20;
    int delay_ms = 100;   // from the end of that iteration to the stop, inside the next one
    double give_up = 60;  // seconds a position may take to reach the depth
    int hash = 64;
    int threads = 1;
    cli::EvalChoice eval;
};

using Clock = std::chrono::steady_clock;

// One search, told to stop once an iteration of `depth` or more is done.
struct StopRun {
    // The mutex guards the fields below while the search runs, because the callbacks write them as
    // the waiting thread reads them.
    std::mutex mutex;
    std::condition_variable changed;
    int depth = 0;
    bool done = false;
    Clock::time_point result_at;
};

// NOT_REACHED covers a search that go() refused as well as one that used up its time. ENDED_ALONE
// takes precedence over STOPPED when the search finishes during the delay.
enum class StopEnd { STOPPED, ENDED_ALONE, NOT_REACHED };

// The milliseconds from stop() to the result of a search that reached
// the depth and ran on; `end` says when there was no such search.
double stop_latency(Engine &engine, const char *fen, const StopLatencyOptions &o, int &depth, StopEnd &end) {
    SearchTask task;
    int side = WHITE;
    fen_to_position(fen, task.position, side);
    task.side = static_cast<Colour>(side);
    task.limits = fixed_depth_limits(0);  // no depth limit, no time limit
    // The table is cleared for each position, so entries from the previous search cannot shorten
    // the way to the depth.
    engine.clear_table();
    StopRun run;
    SearchCallbacks cb;
    cb.on_info = [&run](const SearchInfo &info) {
        // ROOT_SEARCH reports are left out, so they cannot make an iteration count as done.
        if (info.kind == InfoKind::ROOT_SEARCH) return;
        std::lock_guard<std::mutex> lock(run.mutex);
        // The maximum keeps the depth from falling back if a later report carries a smaller one.
        run.depth = std::max(run.depth, info.depth);
        run.changed.notify_all();
    };
    cb.on_done = [&run](const SearchOutcome &) {
        std::lock_guard<std::mutex> lock(run.mutex);
        run.result_at = Clock::now();
        run.done = true;
        run.changed.notify_all();
    };
    end = StopEnd::NOT_REACHED;
    if (!engine.go(task, cb)) return -1;
    bool ended_alone = false;
    Clock::time_point asked;
    {
        std::unique_lock<std::mutex> lock(run.mutex);
        // The predicate also tests done, so a search that finishes below the depth ends this wait
        // at once instead of using up give_up.
        const bool reached = run.changed.wait_for(lock, std::chrono::duration<double>(o.give_up),
                                                  [&] { return run.depth >= o.depth || run.done; });
        if (reached && !run.done) {
            end = StopEnd::STOPPED;
            // New depth reports wake this wait but do not end it; only the delay or the end of the
            // search does. With depth 20 and a delay of 100, the stop comes about 100 ms after
            // iteration 20 was reported.
            run.changed.wait_for(lock, std::chrono::milliseconds(o.delay_ms), [&] { return run.done; });
        }
        ended_alone = run.done;
        // The time is taken while the lock is held. on_done needs the same lock to set result_at,
        // so a search not yet done here gets a later result time and the difference is not
        // negative.
        asked = Clock::now();
    }
    engine.stop();
    // The callbacks refer to run on this stack, and the reads below take no lock, so this relies
    // on wait() returning only after on_done has run.
    engine.wait();
    // This may be more than o.depth, as further iterations can finish during the delay.
    depth = run.depth;
    if (ended_alone) end = StopEnd::ENDED_ALONE;
    if (end != StopEnd::STOPPED) return -1;
    return std::chrono::duration<double, std::milli>(run.result_at - asked).count();
}

void stop_latency_all(const StopLatencyOptions &o) {
    Engine *engine = cli::start_engine("stop-latency", o.eval, o.hash, o.threads);
    if (!engine) return;
    engine->set_threads(o.threads);
    engine->apply_settings();
    std::vector<double> times;
    for (int i = 0; i < cli::BENCH_POSITION_COUNT; ++i) {
        int depth = 0;
        StopEnd end;
        const double ms = stop_latency(*engine, cli::BENCH_POSITIONS[i], o, depth, end);
        switch (end) {
        case StopEnd::STOPPED:
            std::printf("%2d stopped after depth %d: result %.2f ms after the stop\n", i + 1, depth, ms);
            times.push_back(ms);
            break;
        case StopEnd::ENDED_ALONE: std::printf("%2d ended by itself at depth %d\n", i + 1, depth); break;
        case StopEnd::NOT_REACHED: std::printf("%2d depth %d not reached in %g s\n", i + 1, o.depth, o.give_up); break;
        }
        std::fflush(stdout);
    }
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    // For an even count the median is the upper of the two middle values: with 4 times it is index
    // 2, the third smallest.
    std::printf("stop to result: %zu searches, median %.2f ms, max %.2f ms\n", times.size(), times[times.size() / 2],
                times.back());
}

cli::RegisterCommand reg([](CLI::App &app) {
    // The options are bound by reference and filled in during parsing, after this lambda has
    // returned. The shared pointer captured by the callback keeps them alive until then.
    auto o = std::make_shared<StopLatencyOptions>();
    auto *cmd = app.add_subcommand("stop-latency",
                                   "Stop a search of every bench position once it reached a depth and time its result");
    cmd->add_option("--depth", o->depth, "Depth an iteration must reach before the stop")->check(CLI::Range(1, 60));
    cmd->add_option("--delay", o->delay_ms, "Milliseconds from that iteration's end to the stop")
        ->check(CLI::Range(0, 600000));
    cli::add_eval_options(cmd, o->eval);
    cmd->add_option("--give-up", o->give_up, "Seconds a position may take to reach the depth")
        ->check(cli::number_in(0.1, 3600));
    cmd->add_option("--hash", o->hash, "Transposition table size in MB")->check(CLI::Range(1, 65536));
    cmd->add_option("--threads", o->threads, "Search threads")->check(CLI::Range(1, MAX_THREADS));
    cmd->callback([o] { stop_latency_all(*o); });
});

}  // namespace
