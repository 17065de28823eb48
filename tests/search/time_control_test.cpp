// The time limits end searches: the soft limit between iterations, the hard
// limit in the middle of one.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "board/fen.h"
#include "board/movegen.h"
#include "search/engine.h"
#include "search/search_state.h"
#include "engine_fixture.h"

namespace {

struct TimedSearch {
    Position root;
    int side = WHITE;
    Move best;
    double seconds = 0;  // the whole call, by the caller's clock
};

// The one place that calls the engine: a game search of `fen` under `limits`
// with no depth cap, from an empty table, timed around the call. A watchdog
// raises the stop word after `give_up` seconds, so that a search the limits
// fail to end still returns and the test fails instead of hanging.
TimedSearch timed_search(const std::string &fen, const TimeLimits &limits, double give_up) {
    TimedSearch t;
    SearchTask task;
    fen_to_position(fen, task.position, t.side);
    t.root = task.position;
    task.side = static_cast<Colour>(t.side);
    task.limits.book = false;
    std::atomic<int> stop{0};
    task.stop = &stop;
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(give_up);
        while (!done.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!done.load()) stop.store(1);
    });
    Engine &engine = test_engine();
    engine.set_threads(1);
    engine.clear_table();
    const auto start = std::chrono::steady_clock::now();
    task.time_limits = limits;
    t.best = engine.search(task).best;
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    done.store(true);
    watchdog.join();
    return t;
}

bool is_legal_move(const TimedSearch &t) { return is_legal_move(t.root, t.side, t.best); }

// Sixteen men each, no capture pending, many ways to go on: no search gets
// near its depth cap here in seconds.
const char *const MIDDLE_GAME =
    "W:W27,28,30,32,33,34,35,36,37,38,39,40,41,43,44,48:B6,7,8,9,11,12,13,14,15,16,17,18,19,20,22,24";

TEST(TimeControl, ShortLimitEndsSoonWithALegalMove) {
    const double limit = 0.2;
    const TimeLimits limits = limits_for(limit, false);
    const TimedSearch t = timed_search(MIDDLE_GAME, limits, 10.0);
    EXPECT_TRUE(is_legal_move(t));
    EXPECT_LT(t.seconds, 5 * limit + 1.0);
    // Without a depth cap only the time ends the search, and not before the
    // soft limit: a search that gave up after its first iterations would be
    // quicker still. The engine's clock counts whole milliseconds, so it may
    // see the soft limit up to a millisecond before this finer clock does.
    EXPECT_GE(t.seconds, limits.soft - 0.001);
}

// With a soft limit that is never reached every iteration starts and the
// search would deepen for as long as it is let; the hard limit must cut the
// iteration under way.
TEST(TimeControl, HardLimitCutsAnIterationTheSoftLimitLetStart) {
    TimeLimits limits = limits_for(0.2, false);
    limits.soft = 1e9;
    const TimedSearch t = timed_search(MIDDLE_GAME, limits, limits.hard + 6.0);
    EXPECT_TRUE(is_legal_move(t));
    EXPECT_GE(t.seconds, limits.hard);
    EXPECT_LT(t.seconds, limits.hard + 2.0);
}

}  // namespace
