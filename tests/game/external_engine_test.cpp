// The controller with an engine of another program, run through the Hub
// client, against the built-in engine. The built-in engine is the test
// program's (see controller_test.cpp's environment).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/builtin_texts.h"
#include "app/settings_store.h"
#include "board/movegen.h"
#include "engine_environment.h"
#include "fake_view.h"
#include "game/commands.h"
#include "game/controller.h"
#include "game/engine_set.h"
#include "hub/hub_client.h"

namespace {

// Three men against two: White wins in about a dozen moves.
constexpr const char *SHORT_GAME_FEN = "W:W31,32,33:B9,10";

// Passes every call on and notes the side of each search it is given (on
// the controller's thread).
class NotingEngine final : public EngineInterface {
public:
    explicit NotingEngine(EngineInterface &inner) : inner_(inner) {}
    bool go(SearchTask task, SearchCallbacks callbacks) override {
        sides.push_back(task.side);
        if (task.ponder) ++ponder_searches;
        return inner_.go(std::move(task), std::move(callbacks));
    }
    void stop() override { inner_.stop(); }
    void ponder_hit() override { inner_.ponder_hit(); }
    void wait() override { inner_.wait(); }
    bool searching() const override { return inner_.searching(); }
    void new_game() override {
        ++new_games;
        inner_.new_game();
    }
    std::string name() const override { return inner_.name(); }
    bool can_ponder() const override { return inner_.can_ponder(); }

    std::vector<Colour> sides;
    int new_games = 0;
    int ponder_searches = 0;

private:
    EngineInterface &inner_;
};

class HubEngineGame : public ::testing::Test {
protected:
    void SetUp() override {
        use_quick_test_settings();
        // The depth decides, not the time.
        app_settings().seconds_per_move = 5;
        controller_init(c, view, *environment_engine());
        c.fixed_depth = 4;
    }
    // The clients outlive the controller's searches.
    void TearDown() override { controller_shutdown(c); }

    // Starts `command` as the client, after the last one went.
    void start(const std::vector<std::string> &command) {
        c.players[BLACK] = nullptr;
        c.search.forget(client.get());
        client.reset();
        HubClientConfig config;
        config.command = command;
        config.params = {{"hash", "4"}, {"egdb", ""}, {"book", "false"}};
        std::string error;
        client = HubClient::start(config, error);
        EXPECT_TRUE(client) << error;
    }
    void autoplay_from(const char *fen) {
        int side = WHITE;
        const Position p = position_of(fen, &side);
        c.current_position = p;
        set_side_to_move(c, side);
        reset_history(c, p, side);
        set_gui_mode(c, AUTOPLAY_MODE);
        start_search(c);
    }
    // Ticks like the frame's timer until the run is back in the normal mode
    // (or `done` holds); false after 30 s.
    bool tick_until_normal_mode(const std::function<bool()> &done = nullptr) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (done ? !done() : c.gui_mode != NORMAL_MODE) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            controller_tick(c);
        }
        return true;
    }
    // Each position of the history follows from the one before by a legal
    // move of the side to move there.
    void expect_legal_history() {
        for (int i = 1; i < c.history.history_end; ++i) {
            const HistoryEntry &before = c.history.entries[i - 1];
            EXPECT_TRUE(is_legal_move(before.position, before.side_to_move, c.history.entries[i].position))
                << "entry " << i;
        }
    }

    std::unique_ptr<HubClient> client;
    std::unique_ptr<NotingEngine> noting;  // over the client
    FakeView view;
    Controller c;
};

}  // namespace

TEST_F(HubEngineGame, TheHubEnginePlaysBlackToTheEndOfTheGame) {
    start({TARNWICK_CLI, "hub"});
    ASSERT_TRUE(client);
    noting = std::make_unique<NotingEngine>(*client);
    const NotingEngine &black = *noting;
    c.players[BLACK] = noting.get();
    autoplay_from(SHORT_GAME_FEN);
    ASSERT_TRUE(tick_until_normal_mode());
    EXPECT_TRUE(view.messages.empty()) << view.messages.front().text;
    EXPECT_EQ(view.status.back(), "Game over");
    EXPECT_EQ(client->failure(), "");
    // The header and the game window name the engine that played Black.
    EXPECT_EQ(c.info.black_name, "Tarnwick");
    EXPECT_EQ(c.info.white_name, "");
    EXPECT_EQ(view.game.substr(0, view.game.find('\n')), std::string(builtin_text(TEXT_BUILTIN_ENGINE)) + " - Tarnwick");
    // Black moved at least twice, and only Black's moves were asked of it.
    ASSERT_GE(black.sides.size(), 2u);
    for (Colour side : black.sides) EXPECT_EQ(side, BLACK);
    EXPECT_GE(c.history.history_end, static_cast<int>(2 * black.sides.size()));
    expect_legal_history();
    MoveList moves;
    EXPECT_EQ(generate_moves(c.current_position, c.side_to_move, moves), 0);
}

// A fault of the engine of another program stops the game with its message;
// the moves played before stay on the board and in the history.
TEST_F(HubEngineGame, AFaultStopsTheGameAndKeepsIt) {
    struct Case {
        const char *how;
        const char *says;  // part of the failure text
        int entries;       // of the history kept
    };
    const Case cases[] = {{"crash", "Fake-crash exited with status 3", 2},
                          {"garbage", "Fake-garbage wrote garbage", 2},
                          {"illegal", "Fake-illegal played an illegal move", 2},
                          {"late-crash", "Fake-late-crash exited with status 3", 6}};
    for (const Case &fault : cases) {
        SCOPED_TRACE(fault.how);
        view.messages.clear();
        start({FAKE_HUB_ENGINE, fault.how});
        ASSERT_TRUE(client);
        c.players[BLACK] = client.get();
        autoplay_from(SHORT_GAME_FEN);  // White, the built-in engine, moves first
        ASSERT_TRUE(tick_until_normal_mode());
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_NE(view.messages[0].text.find(fault.says), std::string::npos) << view.messages[0].text;
        EXPECT_EQ(view.messages[0].text, client->failure());
        EXPECT_EQ(c.history.history_end, fault.entries);
        EXPECT_EQ(c.current_position, c.history.entries[fault.entries - 1].position);
        EXPECT_EQ(c.side_to_move, BLACK);
        expect_legal_history();
        // The built-in engine still plays: Black's move is now its own.
        c.players[BLACK] = nullptr;
        set_gui_mode(c, AUTOPLAY_MODE);
        start_search(c);
        ASSERT_TRUE(tick_until_normal_mode());
        EXPECT_GT(c.history.history_end, fault.entries);
        EXPECT_EQ(view.messages.size(), 1u);
    }
}

// Analysis with the engine of another program: the running search's line
// in the status bar, its score in the graph, and a stop it answers.
TEST_F(HubEngineGame, AnalysesUntilStopped) {
    start({TARNWICK_CLI, "hub"});
    ASSERT_TRUE(client);
    c.fixed_depth = 0;
    app_settings().seconds_per_move = 60;
    c.analyser = client.get();
    ASSERT_TRUE(run_command(c, CMD_ANALYSIS));
    ASSERT_EQ(c.gui_mode, ANALYSIS_MODE);
    ASSERT_TRUE(tick_until_normal_mode([&] { return score_of(c.scores, 0).has_value(); }));
    EXPECT_TRUE(engine_thinking(c));
    EXPECT_NE(view.status.back().find("depth"), std::string::npos) << view.status.back();
    run_command(c, CMD_START_STOP_SEARCH);
    ASSERT_TRUE(tick_until_normal_mode([&] { return !c.search.running(); }));
    EXPECT_EQ(c.gui_mode, ANALYSIS_MODE);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(client->failure(), "");
    EXPECT_EQ(c.history.history_end, 1);
}

// An engine that does not answer stop is ended after two seconds; the game
// on the board stays.
TEST_F(HubEngineGame, AnEngineDeafToStopIsEnded) {
    start({FAKE_HUB_ENGINE, "deaf"});
    ASSERT_TRUE(client);
    app_settings().seconds_per_move = 60;
    c.analyser = client.get();
    run_command(c, CMD_ANALYSIS);
    ASSERT_TRUE(tick_until_normal_mode([&] { return !view.status.empty() && c.search.running(); }));
    const auto asked = std::chrono::steady_clock::now();
    run_command(c, CMD_START_STOP_SEARCH);
    ASSERT_TRUE(tick_until_normal_mode());
    EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(1900));
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].text, "engine Fake-deaf did not answer stop within 2.0 s");
    EXPECT_EQ(c.history.history_end, 1);
}

// After its move an engine of another program ponders on the user's reply
// when it announces a ponder parameter, as tarnwick-cli hub does; the fake
// engine does not, and is left alone.
TEST_F(HubEngineGame, PondersOnlyWhenTheEngineOffersIt) {
    app_settings().pondering = 1;
    struct Case {
        std::vector<std::string> command;
        bool ponders;
    };
    const Case cases[] = {{{TARNWICK_CLI, "hub"}, true}, {{FAKE_HUB_ENGINE, "good"}, false}};
    for (const Case &engine : cases) {
        SCOPED_TRACE(engine.command[0]);
        start(engine.command);
        ASSERT_TRUE(client);
        EXPECT_EQ(client->can_ponder(), engine.ponders);
        noting = std::make_unique<NotingEngine>(*client);
        c.players[BLACK] = noting.get();
        new_game(c);
        set_gui_mode(c, NORMAL_MODE);
        MoveList moves;
        generate_moves(c.current_position, WHITE, moves);
        ASSERT_TRUE(play_user_move(c, moves.moves[0]));
        ASSERT_TRUE(tick_until_normal_mode([&] { return c.history.history_end == 3; }));
        EXPECT_EQ(noting->ponder_searches, engine.ponders ? 1 : 0);
        EXPECT_EQ(pondering(c) && c.search.running(), engine.ponders);
        stop_search_and_wait(c, true);
        c.players[BLACK] = nullptr;
        c.search.forget(noting.get());
        EXPECT_TRUE(view.messages.empty());
    }
}

TEST_F(HubEngineGame, AllscoresAnalysesAreRefusedToAnotherEngine) {
    start({FAKE_HUB_ENGINE, "good"});
    ASSERT_TRUE(client);
    c.analyser = client.get();
    for (int command : {CMD_ANALYSIS_ALLSCORES, CMD_ANALYZE_GAME_ALLSCORES}) {
        view.messages.clear();
        run_command(c, command);
        ASSERT_EQ(view.messages.size(), 1u) << command;
        EXPECT_EQ(view.messages[0].text, builtin_text(TEXT_ALLSCORES_NEEDS_BUILTIN));
        EXPECT_EQ(c.gui_mode, NORMAL_MODE);
        EXPECT_FALSE(c.search.running());
    }
}

// Two engines of other programs play each other on the game clock, each
// side on its own time, until the rules end the game.
TEST_F(HubEngineGame, TwoEnginesPlayEachOtherOnTheGameClock) {
    start({FAKE_HUB_ENGINE, "good"});
    ASSERT_TRUE(client);
    noting = std::make_unique<NotingEngine>(*client);
    c.players[WHITE] = c.players[BLACK] = noting.get();
    new_game(c);
    EXPECT_EQ(noting->new_games, 1);  // told once, though it plays both sides
    app_settings().game_clock_mode = 1;
    app_settings().clock_moves = 75;
    app_settings().clock_minutes = 1;
    autoplay_from(SHORT_GAME_FEN);
    ASSERT_TRUE(tick_until_normal_mode());
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(view.status.back() == "Game over" || view.status.back() == "Draw declared") << view.status.back();
    const int plies = c.history.history_end - 1;
    EXPECT_EQ(static_cast<int>(noting->sides.size()), plies);
    EXPECT_EQ(c.clock.side_moves[0].load(), (plies + 1) / 2);
    EXPECT_EQ(c.clock.side_moves[1].load(), plies / 2);
    EXPECT_FALSE(c.clock.running.load());
    expect_legal_history();
    EXPECT_EQ(c.info.white_name, "Fake-good");
    EXPECT_EQ(c.info.black_name, "Fake-good");
}

// The engine set starts each chosen entry once; an engine that cannot start
// leaves its role to the built-in engine and is named in the lines returned.
TEST_F(HubEngineGame, TheEngineSetStartsTheChosenEngines) {
    const std::vector<ExternalEngine> engines{
        {"Ours", TARNWICK_CLI, {"hub"}, {{"hash", "4"}, {"egdb", ""}, {"book", "false"}}},
        {"Dead", FAKE_HUB_ENGINE, {"dead"}, {}},
        {"Crash", FAKE_HUB_ENGINE, {"crash"}, {}},
    };
    EngineSet set;
    std::vector<std::string> errors = set.use(c, engines, {"Ours", "Ours", "Dead"});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Dead: engine ", 0), 0u) << errors[0];
    ASSERT_TRUE(set.client("Ours"));
    EXPECT_EQ(c.players[WHITE], set.client("Ours"));
    EXPECT_EQ(c.players[BLACK], set.client("Ours"));
    EXPECT_EQ(c.analyser, nullptr);

    // A crashed engine is started again for the next game.
    errors = set.use(c, engines, {"", "Crash", ""});
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(set.client("Ours"), nullptr);
    autoplay_from(SHORT_GAME_FEN);
    ASSERT_TRUE(tick_until_normal_mode());
    ASSERT_EQ(view.messages.size(), 1u);
    const HubClient *crashed = set.client("Crash");
    ASSERT_TRUE(crashed);
    EXPECT_NE(crashed->failure(), "");
    EXPECT_TRUE(set.restart_failed(c).empty());
    ASSERT_TRUE(set.client("Crash"));
    EXPECT_EQ(set.client("Crash")->failure(), "");
    EXPECT_EQ(c.players[BLACK], set.client("Crash"));
    set.release(c);
    EXPECT_EQ(c.players[BLACK], nullptr);
}
