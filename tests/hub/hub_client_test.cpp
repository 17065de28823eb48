// The Hub client against our own engine in another process, and against
// small engines that crash, write garbage, play illegal moves or ignore stop.

#include <gtest/gtest.h>

#include <chrono>

#include "board/movegen.h"
#include "hub/hub_client.h"
#include "hub_test_support.h"

namespace {

SearchTask start_task(int depth) {
    SearchTask task;
    task.position = start_position();
    task.side = WHITE;
    task.limits = fixed_depth_limits(depth);
    return task;
}

// Filled by the callbacks of one search. done stays false until on_done has run, which tells a
// search that never reported back from one that ended with a default outcome.
struct Finished {
    SearchOutcome outcome;
    std::vector<SearchInfo> infos;
    bool done = false;
};

// Runs `task` on `engine` and waits for its end.
Finished run(EngineInterface &engine, SearchTask task) {
    Finished f;
    SearchCallbacks callbacks;
    callbacks.on_info = [&f](const SearchInfo &i) { f.infos.push_back(i); };
    callbacks.on_done = [&f](const SearchOutcome &o) {
        f.outcome = o;
        f.done = true;
    };
    // EXPECT, since the ASSERT macros cannot be used in a function that returns a value. A refused
    // search leaves done false, so the caller can still see it.
    EXPECT_TRUE(engine.go(std::move(task), std::move(callbacks)));
    // The callbacks write to the local f by reference, so the search must be over before f is read
    // and returned.
    engine.wait();
    return f;
}

std::unique_ptr<HubClient> start(std::vector<std::string> command, std::string &error) {
    HubClientConfig config;
    config.command = std::move(command);
    config.params = {{"book", "false"}, {"hash", "4"}, {"egdb", ""}, {"weights", TW_SHIPPED_WEIGHTS}};
    config.start_timeout_ms = 3000;
    return HubClient::start(config, error);
}

TEST(HubClient, PlaysWithOurEngineInAnotherProcessAsTheBuiltInEngineDoes) {
    std::string error;
    auto hub = start({TARNWICK_CLI, "hub"}, error);
    ASSERT_NE(hub, nullptr) << error;
    EXPECT_EQ(hub->name(), "Tarnwick");
    EXPECT_NE(find_param(hub->params(), "threads"), nullptr);

    Engine local(hub_test_engine_config());
    // Three moves of a game: the same moves and scores as the engine in
    // this process, with the game's history sent along.
    SearchTask task = start_task(5);
    // The history begins with the position to search itself and grows by one entry a move, so its
    // last entry is always task.position: one entry at ply 0, three at ply 2.
    task.history = {GamePosition{task.position, task.side, 0}};
    for (int ply = 0; ply < 3; ++ply) {
        const Finished remote = run(*hub, task);
        const Finished here = run(local, task);
        ASSERT_TRUE(remote.done);
        ASSERT_TRUE(remote.outcome.failure.empty()) << remote.outcome.failure;
        EXPECT_EQ(remote.outcome.result.best, here.outcome.result.best) << "ply " << ply;
        EXPECT_EQ(remote.outcome.result.score, here.outcome.result.score) << "ply " << ply;
        ASSERT_FALSE(remote.infos.empty());
        EXPECT_EQ(remote.infos.back().depth, 5);
        EXPECT_EQ(remote.infos.back().pv.front(), remote.outcome.result.best);
        // opponent(task.side) must be read before task.side is flipped below. best holds the whole
        // board after the move, so it serves directly as the next position.
        task.history.push_back(GamePosition{remote.outcome.result.best, opponent(task.side), 0});
        task.position = remote.outcome.result.best;
        task.side = opponent(task.side);
    }
    hub->new_game();

    // Stopped analysis: the answer comes well within the stop time.
    SearchTask endless = start_task(0);
    endless.limits.search_forced = true;
    Finished f;
    SearchCallbacks callbacks;
    callbacks.on_done = [&f](const SearchOutcome &o) {
        f.outcome = o;
        f.done = true;
    };
    ASSERT_TRUE(hub->go(std::move(endless), std::move(callbacks)));
    // Lets the search get under way, so that stop interrupts a running search and not one that has
    // yet to begin.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(hub->searching());
    hub->stop();
    hub->wait();
    EXPECT_TRUE(f.outcome.failure.empty()) << f.outcome.failure;
    EXPECT_TRUE(is_legal_move(start_position(), WHITE, f.outcome.result.best));
}

TEST(HubClient, EndsEnginesThatMisbehaveAndNamesThem) {
    const struct {
        const char *how;
        const char *says;
    } cases[] = {
        {"crash", "exited with status 3"},
        {"garbage", "wrote garbage: info depth=\"3"},
        {"illegal", "played an illegal move: 32-99"},
        {"refuse", "refused the search: no such level"},
    };
    // The fake greets normally in each of these cases and misbehaves at go, so start succeeds and
    // the fault surfaces in the outcome. For illegal it answers done move=32-99, which gives
    // "engine Fake-illegal played an illegal move: 32-99"; the name comes from its id line.
    for (const auto &c : cases) {
        std::string error;
        auto hub = start({FAKE_HUB_ENGINE, c.how}, error);
        ASSERT_NE(hub, nullptr) << error;
        const Finished f = run(*hub, start_task(3));
        ASSERT_TRUE(f.done) << c.how;
        EXPECT_EQ(f.outcome.failure, std::string("engine Fake-") + c.how + " " + c.says);
        EXPECT_EQ(hub->failure(), f.outcome.failure);
        EXPECT_FALSE(hub->go(start_task(3), {})) << "an ended engine searches no more";
    }
}

// Silent or writing without pause, an engine that ignores stop is ended
// after two seconds.
TEST(HubClient, EndsAnEngineThatIgnoresStopAfterTwoSeconds) {
    // deaf goes back to reading and skips the stop line; flood never reads again and keeps sending
    // info. A timeout restarted by each line received would therefore work with deaf and never
    // fire with flood.
    for (const char *how : {"deaf", "flood"}) {
        std::string error;
        auto hub = start({FAKE_HUB_ENGINE, how}, error);
        ASSERT_NE(hub, nullptr) << error;
        Finished f;
        SearchCallbacks callbacks;
        callbacks.on_done = [&f](const SearchOutcome &o) { f.outcome = o; };
        ASSERT_TRUE(hub->go(start_task(3), std::move(callbacks)));
        const auto t0 = std::chrono::steady_clock::now();
        hub->stop();
        hub->wait();
        const auto waited = std::chrono::steady_clock::now() - t0;
        EXPECT_EQ(f.outcome.failure, std::string("engine Fake-") + how + " did not answer stop within 2.0 s");
        EXPECT_GE(waited, std::chrono::milliseconds(1900)) << how;
        EXPECT_LT(waited, std::chrono::seconds(10)) << how;
    }
}

TEST(HubClient, AnEngineClosedDuringASearchStillCallsBack) {
    std::string error;
    auto hub = start({FAKE_HUB_ENGINE, "deaf"}, error);
    ASSERT_NE(hub, nullptr) << error;
    int calls = 0;
    std::string failure;
    SearchCallbacks callbacks;
    callbacks.on_done = [&](const SearchOutcome &o) {
        ++calls;
        failure = o.failure;
    };
    ASSERT_TRUE(hub->go(start_task(3), std::move(callbacks)));
    // Destroying the client must run on_done before it returns: there is no wait here, and calls
    // and failure are read at once. Leaving it to the end of the scope would not do, as these
    // locals are declared after hub and would be gone first.
    hub.reset();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(failure, "engine Fake-deaf was closed during a search");
}

TEST(HubClient, StartFailuresAreNamed) {
    std::string error;
    EXPECT_EQ(start({FAKE_HUB_ENGINE, "mute"}, error), nullptr);
    // The name comes from the id line, which mute sends before falling silent. The command true
    // below never sends one, so the message names it by its command.
    EXPECT_EQ(error, "engine Fake-mute did not answer wait in time");
    EXPECT_EQ(start({"/nonexistent/engine"}, error), nullptr);
    EXPECT_NE(error.find("/nonexistent/engine"), std::string::npos) << error;
    EXPECT_EQ(start({"true"}, error), nullptr);
    EXPECT_EQ(error, "engine true ended before wait (exited with status 0)");
}

}  // namespace
