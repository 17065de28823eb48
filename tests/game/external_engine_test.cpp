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

#include "app/settings_store.h"
#include "board/movegen.h"
#include "engine_environment.h"
#include "fake_view.h"
#include "game/controller.h"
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
        return inner_.go(std::move(task), std::move(callbacks));
    }
    void stop() override { inner_.stop(); }
    void ponder_hit() override { inner_.ponder_hit(); }
    void wait() override { inner_.wait(); }
    bool searching() const override { return inner_.searching(); }
    void new_game() override { inner_.new_game(); }

    std::vector<Colour> sides;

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
    // Ticks like the frame's timer until the run is back in the normal mode;
    // false after 30 s.
    bool tick_until_normal_mode() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (c.gui_mode != NORMAL_MODE) {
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
    };
    const Case cases[] = {{"crash", "Fake-crash"}, {"garbage", "Fake-garbage"}, {"illegal", "Fake-illegal"}};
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
        EXPECT_EQ(c.history.history_end, 2);
        EXPECT_EQ(c.current_position, c.history.entries[1].position);
        EXPECT_EQ(c.side_to_move, BLACK);
        expect_legal_history();
        // The built-in engine still plays: Black's move is now its own.
        c.players[BLACK] = nullptr;
        set_gui_mode(c, AUTOPLAY_MODE);
        start_search(c);
        ASSERT_TRUE(tick_until_normal_mode());
        EXPECT_GT(c.history.history_end, 2);
        EXPECT_EQ(view.messages.size(), 1u);
    }
}
