// Searches started with Engine::go: on the engine's own thread, several
// engines at once, stopped and destroyed mid-search, ponder searches and
// their ponder hit, and an engine whose search thread cannot be made.

#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>

#include "board/movegen.h"
#include "engine_fixture.h"

namespace {

constexpr const char *MIDDLE_GAME = "W:W27,28,31,32,33,34,35,36,37,38,39:B12,13,14,16,17,18,19,20,22,23,24";

EngineConfig one_thread_config() {
    EngineConfig config = single_thread_config(shipped_weights(), 4);
    config.network = run_network();
    return config;
}

SearchTask depth_task(const char *fen, int depth) {
    SearchTask task;
    int side = WHITE;
    if (fen_to_position(fen, task.position, side) != 0) throw std::runtime_error("bad FEN");
    task.side = static_cast<Colour>(side);
    task.limits = fixed_depth_limits(depth);
    return task;
}

// What one go reported, and on which thread.
struct GoRun {
    std::mutex mutex;
    std::condition_variable done_cv;
    bool done = false;
    SearchOutcome outcome;
    std::uint64_t nodes = 0;
    std::thread::id info_thread, done_thread;
    int infos = 0;
    // Called with the first report, outside the lock: may hold the search up.
    std::function<void()> first_info;

    SearchCallbacks callbacks(Engine &engine) {
        SearchCallbacks cb;
        cb.on_info = [this](const SearchInfo &) {
            bool first;
            {
                std::lock_guard<std::mutex> lock(mutex);
                info_thread = std::this_thread::get_id();
                first = ++infos == 1;
                done_cv.notify_all();
            }
            if (first && first_info) first_info();
        };
        cb.on_done = [this, &engine](const SearchOutcome &o) {
            std::lock_guard<std::mutex> lock(mutex);
            outcome = o;
            nodes = engine.nodes();
            done_thread = std::this_thread::get_id();
            done = true;
            done_cv.notify_all();
        };
        return cb;
    }
};

int thread_count() {
    int n = 0;
    if (DIR *d = opendir("/proc/self/task")) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

TEST(EngineGo, RunsOnTheEnginesThreadAndReturnsAtOnce) {
    GoRun run;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    run.first_info = [released] { released.wait_for(std::chrono::seconds(20)); };
    Engine engine(one_thread_config());
    ASSERT_TRUE(engine.can_search());
    ASSERT_TRUE(engine.go(depth_task(MIDDLE_GAME, 12), run.callbacks(engine)));
    // go handed the search over and returned while the search is held up.
    EXPECT_TRUE(engine.searching());
    {
        std::lock_guard<std::mutex> lock(run.mutex);
        EXPECT_FALSE(run.done);
    }
    release.set_value();
    engine.wait();
    EXPECT_FALSE(engine.searching());
    ASSERT_TRUE(run.done);
    EXPECT_TRUE(run.outcome.searched);
    EXPECT_FALSE(run.outcome.pondered);
    EXPECT_GT(run.infos, 0);
    EXPECT_NE(run.done_thread, std::this_thread::get_id());
    EXPECT_EQ(run.info_thread, run.done_thread);
    EXPECT_EQ(run.outcome.result.last.depth, 12);
    EXPECT_TRUE(is_legal_move(run.outcome.root, run.outcome.side, run.outcome.result.best));
}

// Two engines searching at the same time give, at a fixed depth with one
// thread each, what each gives alone: they share nothing.
TEST(EngineGo, TwoEnginesAtOnceSearchAsEachAlone) {
    const char *fens[] = {MIDDLE_GAME, "B:W26,27,32,33,34,36,37,38,40,41,43:B7,8,9,12,13,14,16,17,18,19,21,24"};
    GoRun alone[2];
    for (int i = 0; i < 2; ++i) {
        Engine engine(one_thread_config());
        ASSERT_TRUE(engine.go(depth_task(fens[i], 13), alone[i].callbacks(engine)));
        engine.wait();
    }
    // Each search waits with its first report for the other's first report:
    // they run at the same time or not at all.
    GoRun together[2];
    std::atomic<bool> reported[2] = {false, false}, met[2] = {false, false};
    for (int i = 0; i < 2; ++i)
        together[i].first_info = [i, &reported, &met] {
            reported[i] = true;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!reported[1 - i] && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            met[i] = reported[1 - i].load();
        };
    Engine first(one_thread_config()), second(one_thread_config());
    ASSERT_TRUE(first.go(depth_task(fens[0], 13), together[0].callbacks(first)));
    ASSERT_TRUE(second.go(depth_task(fens[1], 13), together[1].callbacks(second)));
    first.wait();
    second.wait();
    EXPECT_TRUE(met[0] && met[1]);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(together[i].outcome.result.best, alone[i].outcome.result.best) << i;
        EXPECT_EQ(together[i].outcome.result.score, alone[i].outcome.result.score) << i;
        EXPECT_EQ(together[i].nodes, alone[i].nodes) << i;
        EXPECT_GT(together[i].nodes, 0u) << i;
    }
    EXPECT_NE(together[0].done_thread, together[1].done_thread);
}

TEST(EngineGo, StopEndsASearchThatWouldRunForeverAndItsResultIsStillReported) {
    GoRun run;
    Engine engine(one_thread_config());
    SearchTask task = depth_task(MIDDLE_GAME, 0);  // time only, and a lot of it
    task.limits.time_per_move = 1e6;
    ASSERT_TRUE(engine.go(task, run.callbacks(engine)));
    {
        std::unique_lock<std::mutex> lock(run.mutex);
        run.done_cv.wait_for(lock, std::chrono::seconds(20), [&run] { return run.infos >= 6; });
    }
    EXPECT_TRUE(engine.searching());
    engine.stop();
    engine.wait();
    ASSERT_TRUE(run.done);
    EXPECT_TRUE(is_legal_move(run.outcome.root, run.outcome.side, run.outcome.result.best));
}

TEST(EngineGo, DestroyedWhileSearchingLeavesNoThreadBehind) {
    const int before = thread_count();
    GoRun run;  // outlives the engine, which reports its result as it goes
    {
        EngineConfig config = one_thread_config();
        config.created_threads = 2;
        config.threads = 2;
        Engine engine(config);
        EXPECT_GT(thread_count(), before);
        SearchTask task = depth_task(MIDDLE_GAME, 0);
        task.limits.time_per_move = 1e6;
        ASSERT_TRUE(engine.go(task, run.callbacks(engine)));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(engine.searching());
    }  // destroyed mid-search
    // A joined thread leaves the process's task list a moment later.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (thread_count() != before && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(thread_count(), before);
    EXPECT_TRUE(run.done);
}

TEST(EngineGo, APonderSearchStaysOneUntilItsPonderHit) {
    // White's single man on 46 has one move after any black move: the
    // prediction needs no search.
    const char *fen = "W:W46:B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15";
    for (const bool hit : {false, true}) {
        Engine engine(one_thread_config());
        SearchTask task = depth_task(fen, 6);
        task.side = WHITE;
        task.ponder = true;
        Move predicted;
        bool seen = false;
        std::promise<void> may_finish;
        std::shared_future<void> go_on = may_finish.get_future().share();
        GoRun run;
        SearchCallbacks cb = run.callbacks(engine);
        cb.on_predicted = [&](const Move &reply) {
            predicted = reply;
            seen = true;
            go_on.wait();  // the caller decides on the hit before the search ends
        };
        ASSERT_TRUE(engine.go(task, cb));
        if (hit) engine.ponder_hit();
        may_finish.set_value();
        engine.wait();
        ASSERT_TRUE(seen) << hit;
        EXPECT_TRUE(run.outcome.searched);
        EXPECT_EQ(run.outcome.pondered, !hit);
        EXPECT_EQ(run.outcome.root, predicted);
        EXPECT_EQ(run.outcome.side, BLACK);
        EXPECT_TRUE(is_legal_move(predicted, BLACK, run.outcome.result.best));
    }
}

TEST(EngineGo, WithoutASearchThreadNothingIsStartedButTheEngineStillSearchesForItsCaller) {
    EngineConfig config = one_thread_config();
    config.make_thread = [](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    Engine engine(config);
    EXPECT_FALSE(engine.can_search());
    GoRun run;
    EXPECT_FALSE(engine.go(depth_task(MIDDLE_GAME, 4), run.callbacks(engine)));
    engine.wait();  // returns: nothing was started
    EXPECT_FALSE(run.done);
    EXPECT_FALSE(engine.searching());
    const SearchResult r = engine.search(depth_task(MIDDLE_GAME, 4));
    EXPECT_EQ(r.last.depth, 4);
}

}  // namespace
