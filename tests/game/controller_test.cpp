// The controller with the real engine at tiny time limits.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/folders.h"
#include "app/menu_values.h"
#include "app/settings_store.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "board/move_text.h"
#include "egdb/egdb_driver.h"
#include "eval/weights.h"
#include "engine_environment.h"
#include "fake_view.h"
#include "game/commands.h"
#include "game/take_back.h"
#include "search/engine.h"

namespace {

namespace fs = std::filesystem;

const auto *const environment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment("tarnwick-gui-", false));


class Play : public ::testing::Test {
protected:
    void SetUp() override {
        use_quick_test_settings();
        controller_init(c, view, *environment_engine());
    }
    void TearDown() override { controller_shutdown(c); }

    void set_position(const char *fen) {
        Position p;
        int side;
        ASSERT_EQ(fen_to_position(fen, p, side), 0);
        c.current_position = p;
        set_side_to_move(c, side);
        reset_history(c, p, side);
    }
    void play(const char *text) {
        ASSERT_TRUE(play_user_move(c, find_move(c.current_position, c.side_to_move, text))) << text;
    }
    // Ticks like the frame's timer until `done` holds; false after 10 s.
    bool tick_until(const std::function<bool()> &done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            controller_tick(c);
        }
        return true;
    }
    bool wait_finished() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (c.search.running() || !c.search.finished()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    void autoplay_with_draw_scores(const char *fen, bool expect_draw);

    FakeView view;
    Controller c;
};

// Black's men on 1-15, White's single man on 46: White has one move after
// any black move, so the engine predicts it without searching.
constexpr const char *ONE_REPLY = "B:W46:B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15";

TEST_F(Play, AUserMoveStartsTheEnginesReply) {
    play("32-28");
    EXPECT_EQ(c.searches_started, 1);
    EXPECT_EQ(c.search.question().side, BLACK);
    EXPECT_EQ(c.clock.engine_colour.load(), BLACK);
    EXPECT_TRUE(c.clock.running.load());
    // Clicks on the board are refused while the engine thinks for itself.
    const Move other = find_move(c.current_position, BLACK, "19-23");
    if (engine_thinking(c)) {
        EXPECT_FALSE(play_user_move(c, other));
    }
    ASSERT_TRUE(tick_until([&] { return c.history.history_end == 3; }));
    EXPECT_EQ(c.side_to_move, WHITE);
    EXPECT_EQ(c.history.history_pos, 3);
    EXPECT_EQ(c.clock.moves.load(), 1);
    EXPECT_EQ(view.board, c.current_position);
    EXPECT_EQ(view.clicks.count, 0);  // the framed move is cleared again
    EXPECT_EQ(view.game.substr(0, 10), "1. 32-28  ");
    EXPECT_FALSE(view.status.empty());
    EXPECT_TRUE(view.messages.empty());
    for (int i = 0; i < 5; ++i) controller_tick(c);
    EXPECT_EQ(view.status_window_text, "Egdb: Disabled\r\nSearch mode: Normal\r\n");
    EXPECT_EQ(view.clock.substr(0, 5), "W 00:");
    EXPECT_NE(view.clock.find("moves 1\r\n"), std::string::npos) << view.clock;
    // The search thread's toolbar pictures arrive through the event queue.
    wait_for_search(c);
    c.events.drain();
    EXPECT_EQ(view.pictures[SEARCH_BUTTON], IMAGE_IDLE);
}

TEST_F(Play, GoingBackAndPlayingAnotherMoveDropsTheLaterHistory) {
    // Far apart: no captures for a few moves, so every side has a choice.
    set_position("W:W41,42,43,44,45,46,47,48,49,50:B1,2,3,4,5,6,7,8,9,10");
    play("41-37");
    ASSERT_TRUE(tick_until([&] { return c.history.history_end == 3; }));
    const Position engine_first_reply = c.history.entries[2].position;
    MoveList moves;
    ASSERT_GE(generate_moves(c.current_position, WHITE, moves), 1);
    ASSERT_TRUE(play_user_move(c, moves.moves[0]));
    ASSERT_TRUE(tick_until([&] { return c.history.history_end == 5; }));
    command_navigate(c, CMD_BACK_ONE);
    command_navigate(c, CMD_BACK_ONE);
    EXPECT_EQ(c.history.history_pos, 3);
    EXPECT_EQ(c.current_position, engine_first_reply);
    if (moves.count < 2) GTEST_SKIP() << "the engine's reply left one move";
    const Move different = moves.moves[1];
    ASSERT_TRUE(play_user_move(c, different));
    EXPECT_EQ(c.history.history_end, 4);
    ASSERT_TRUE(tick_until([&] { return c.history.history_end == 5; }));
    EXPECT_EQ(c.history.entries[3].position, different);
    EXPECT_EQ(c.history.entries[2].position, engine_first_reply);
}

TEST_F(Play, PonderHitContinuesAsTheEnginesSearch) {
    app_settings().pondering = 1;
    set_position(ONE_REPLY);
    command_start_stop_search(c);  // the engine plays Black
    app_settings().seconds_per_move = 0.5;  // the ponder search lasts
    ASSERT_TRUE(tick_until([&] { return c.history.history_end == 2; }));
    ASSERT_TRUE(c.search.running());
    ASSERT_EQ(c.phase.phase, SearchPhase::PONDERING);
    EXPECT_EQ(c.history.history_end, c.history.history_pos);  // the prediction is not in the game
    Position predicted;
    ASSERT_TRUE(tick_until([&] { return c.search.predicted(&predicted); }));
    const int started = c.searches_started;
    play("46-41");
    EXPECT_FALSE(pondering(c));
    EXPECT_EQ(c.searches_started, started);  // no new search
    EXPECT_TRUE(engine_thinking(c));
    EXPECT_EQ(view.pictures[SEARCH_BUTTON], IMAGE_SEARCHING);
    ASSERT_TRUE(tick_until([&] { return c.history.history_end == 4; }));
    EXPECT_EQ(c.search.answer().root, predicted);  // the ponder search's position was the one searched
    EXPECT_EQ(c.history.entries[2].position, predicted);
    EXPECT_EQ(c.side_to_move, WHITE);
    // The engine's time since the hit was charged to Black.
    EXPECT_GT(c.clock.used[clock_index(BLACK)].load(), 0.0);
}

TEST_F(Play, FinishedPonderResultIsPlayedAtOnce) {
    app_settings().pondering = 1;
    set_position(ONE_REPLY);
    command_start_stop_search(c);
    ASSERT_TRUE(tick_until([&] { return ponder_result_ready(c); }));
    EXPECT_EQ(c.history.history_end, 2);
    const Move prepared = c.search.answer().best;
    const int started = c.searches_started;
    play("46-41");
    // The user's move and the engine's prepared answer, without a search.
    EXPECT_EQ(c.history.history_end, 4);
    EXPECT_EQ(c.history.entries[3].position, prepared);
    EXPECT_EQ(c.current_position, prepared);
    EXPECT_GE(c.searches_started, started);
    EXPECT_EQ(c.searches_started - started, pondering(c) ? 1 : 0);  // at most a new ponder search
}

TEST_F(Play, PonderMissStartsANewSearch) {
    app_settings().pondering = 1;
    set_position("B:W45,46:B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15");
    // White has two moves; predict 46-41 as the engine would from its table.
    // The prediction runs on the engine's thread, never on the interface's.
    // The engine may predict again after the test's end: the flags live as
    // long as the function that sets them.
    struct Seen {
        std::atomic<bool> on_interface{false}, predicted{false};
    };
    const auto seen = std::make_shared<Seen>();
    const std::thread::id interface = std::this_thread::get_id();
    c.predict = [seen, interface](const Position &p, Colour side, Move *m) {
        if (std::this_thread::get_id() == interface) seen->on_interface = true;
        seen->predicted = true;
        *m = find_move(p, side, "46-41");
        return true;
    };
    command_start_stop_search(c);
    app_settings().seconds_per_move = 0.5;
    ASSERT_TRUE(tick_until([&] { return c.history.history_end == 2; }));
    ASSERT_EQ(c.phase.phase, SearchPhase::PONDERING);
    ASSERT_TRUE(c.search.running());
    const int started = c.searches_started;
    app_settings().seconds_per_move = 0.05;
    play("45-40");
    EXPECT_FALSE(pondering(c));
    EXPECT_EQ(c.searches_started, started + 1);
    EXPECT_EQ(c.search.question().position, c.current_position);
    EXPECT_EQ(c.search.question().side, BLACK);
    ASSERT_TRUE(tick_until([&] { return c.history.history_end == 4; }));
    EXPECT_EQ(c.history.entries[2].position, find_move(c.history.entries[1].position, WHITE, "45-40"));
    EXPECT_TRUE(seen->predicted.load());
    EXPECT_FALSE(seen->on_interface.load());
}

TEST_F(Play, NothingToPonderOnLeavesTheEngineIdle) {
    app_settings().pondering = 1;
    set_position(ONE_REPLY);
    c.predict = [](const Position &, Colour, Move *) { return false; };
    command_start_stop_search(c);  // the engine plays Black, then finds nothing to ponder on
    ASSERT_TRUE(tick_until([&] { return c.history.history_end == 2 && !c.search.running() && !pondering(c); }));
    EXPECT_FALSE(ponder_result_ready(c));
    EXPECT_TRUE(view.messages.empty());
    const int started = c.searches_started;
    play("46-41");
    EXPECT_EQ(c.searches_started, started + 1);  // a normal search of the engine's reply
    EXPECT_TRUE(engine_thinking(c));
    ASSERT_TRUE(tick_until([&] { return c.history.history_end == 4; }));
}

// Autoplay with the engine's scores replaced by a reliable draw score: six in
// a row with six pieces end the run; with seven it goes on.
void Play::autoplay_with_draw_scores(const char *fen, bool expect_draw) {
    set_position(fen);
    set_gui_mode(c, AUTOPLAY_MODE);
    start_search(c);
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(wait_finished()) << i;
        EngineAnswer &r = c.search.answer();
        r.score = i % 2 ? 1 : -3;
        r.reliable = true;
        search_done(c);
    }
    if (expect_draw) {
        EXPECT_EQ(c.gui_mode, NORMAL_MODE);
        EXPECT_EQ(c.verdict, VERDICT_DRAW);
        EXPECT_EQ(view.status.back(), "Draw declared");
    } else {
        EXPECT_EQ(c.gui_mode, AUTOPLAY_MODE);
        EXPECT_TRUE(c.search.running() || c.search.finished());
        stop_search_and_wait(c, true);
        set_gui_mode(c, NORMAL_MODE);
    }
    EXPECT_EQ(c.history.history_end, 7);
}

TEST_F(Play, AutoplayDeclaresADrawWithSixPieces) {
    autoplay_with_draw_scores("W:W46,47,48:B1,2,3", true);
}

TEST_F(Play, AutoplayGoesOnWithSevenPieces) {
    autoplay_with_draw_scores("W:W46,47,48,49:B1,2,3", false);
}

TEST_F(Play, AutoplayEndsWhenTheGameIsOver) {
    // White's man takes Black's last piece.
    set_position("W:W32:B27");
    set_gui_mode(c, AUTOPLAY_MODE);
    start_search(c);
    ASSERT_TRUE(tick_until([&] { return c.gui_mode == NORMAL_MODE; }));
    EXPECT_EQ(view.status.back(), "Game over");
    EXPECT_EQ(c.verdict, VERDICT_WIN);
}

// A search from a position without a legal move plays nothing: the history
// keeps its one entry and the side to move has lost.
TEST_F(Play, ASearchWithoutALegalMovePlaysNothing) {
    set_position("B:W46,47:B41");  // Black's man is blocked
    set_gui_mode(c, AUTOPLAY_MODE);
    start_search(c);
    ASSERT_TRUE(tick_until([&] { return c.gui_mode == NORMAL_MODE; }));
    EXPECT_EQ(c.history.history_end, 1);
    EXPECT_EQ(c.side_to_move, BLACK);
    EXPECT_EQ(c.verdict, VERDICT_LOSS);
    EXPECT_EQ(view.status.back(), "Game over");
}

TEST_F(Play, ChangingTheSideWhileTheEngineThinksDoesNothing) {
    app_settings().seconds_per_move = 0.3;
    command_start_stop_search(c);
    ASSERT_TRUE(engine_thinking(c));
    command_change_side(c);
    EXPECT_EQ(c.side_to_move, WHITE);
    // Start/stop stops the engine, which plays its best move so far.
    command_start_stop_search(c);
    ASSERT_TRUE(tick_until([&] { return c.history.history_end == 2; }));
    EXPECT_EQ(c.side_to_move, BLACK);
}

TEST_F(Play, NewGameThrowsTheRunningSearchAway) {
    app_settings().seconds_per_move = 0.3;
    play("32-28");
    command_new_game(c);
    EXPECT_FALSE(c.search.running());
    for (int i = 0; i < 5; ++i) controller_tick(c);
    EXPECT_EQ(c.history.history_end, 1);
    EXPECT_EQ(c.current_position, start_position());
    EXPECT_EQ(view.status.back(), "New game");
    EXPECT_FALSE(c.clock.running.load());
}

TEST_F(Play, AnalysisWithTheGameClockSwitchesToInfiniteTime) {
    set_time_command(c, CMD_GAME_CLOCK);
    run_command(c, CMD_ANALYSIS);
    EXPECT_EQ(c.gui_mode, ANALYSIS_MODE);
    ASSERT_FALSE(view.messages.empty());
    EXPECT_EQ(view.messages.back().text, "Search time was changed from Game time to Infinite.");
    EXPECT_EQ(view.messages.back().caption, "Info");
    EXPECT_EQ(app_settings().time_command, 40021);
    EXPECT_TRUE(view.checks[40021]);
    EXPECT_FALSE(view.checks[CMD_GAME_CLOCK]);
    EXPECT_TRUE(c.search.running());
    run_command(c, CMD_NORMAL);
    EXPECT_EQ(c.gui_mode, NORMAL_MODE);
    EXPECT_FALSE(c.search.running());
}

TEST_F(Play, DamExchangeGamesHandTheEngineMoveToTheMatch) {
    // What a match manager would do: a game where the engine plays White.
    app_settings().pondering = 1;
    app_settings().clock_minutes = 0.05;
    std::vector<EngineMove> handed;
    std::vector<std::string> chat;
    c.match.server_switch = true;
    c.match.send_info_line = [&](const std::string &line) { chat.push_back(line); };
    c.match.title = [] { return std::string("Tarnwick vs Them:  0 wins, 0 losses, 0 draws, 0 unknowns"); };
    std::string text_when_handed;
    c.match.after_search = [&](Controller &, const EngineMove &m, int verdict) {
        handed.push_back(m);
        if (handed.size() == 1) text_when_handed = c.search.text();
        return verdict != VERDICT_PLAY_ON || handed.size() == 2;  // the second move ends the game
    };
    set_position("W:W32,45,50:B27,17,5,6");
    set_gui_mode(c, DXP_MODE);
    EXPECT_EQ(view.title, "Tarnwick vs Them:  0 wins, 0 losses, 0 draws, 0 unknowns");
    start_search(c);
    EXPECT_TRUE(c.clock.running.load());
    EXPECT_LT(c.search.question().time_per_move, 1.0);
    ASSERT_TRUE(tick_until([&] { return handed.size() == 1; }));
    const EngineMove &m = handed[0];
    EXPECT_EQ(m.side, WHITE);
    EXPECT_TRUE(m.matched);
    EXPECT_EQ(m.move, c.current_position);
    EXPECT_EQ(c.history.history_end, 2);
    EXPECT_EQ(view.clicks.count, 0);  // nothing framed in a match
    // 32x21x12, the only move: the captured squares come in jump order.
    EXPECT_TRUE(m.capture);
    EXPECT_EQ(m.origin, 31);
    EXPECT_EQ(m.destination, 11);
    EXPECT_EQ(m.captured, (std::vector<int>{26, 16}));
    ASSERT_FALSE(chat.empty());
    EXPECT_EQ(chat.back(), text_when_handed);  // a ponder search may already be writing a new one
    // The game goes on: the engine ponders on Black's predicted reply when it
    // has one; the opponent's move reaches the engine either way.
    MoveList replies;
    ASSERT_GT(generate_moves(c.current_position, BLACK, replies), 0);
    wait_for_search(c);
    apply_opponent_move(c, replies.moves[0]);
    // The reply is in; a ponder search that had already finished on it may
    // have given the engine's answer at once.
    EXPECT_GE(c.history.history_end, 3);
    ASSERT_TRUE(tick_until([&] { return handed.size() == 2; }));
    EXPECT_EQ(c.history.history_end, 4);
    // Ended: no ponder search follows.
    EXPECT_FALSE(pondering(c));
    EXPECT_FALSE(c.search.running());
}

TEST_F(Play, ServerSwitchSendsTheEnginesLinesWhileItSearches) {
    app_settings().clock_minutes = 0.72;  // about 1.2 s for the first move
    std::vector<std::string> chat;
    std::vector<std::int64_t> sent_at;
    c.match.server_switch = true;
    c.match.send_info_line = [&](const std::string &line) {
        chat.push_back(line);
        sent_at.push_back(controller_now());
    };
    c.match.after_search = [](Controller &, const EngineMove &, int) { return true; };
    set_gui_mode(c, DXP_MODE);
    const std::int64_t started = controller_now();  // before the controller stamps its own start
    start_search(c);
    ASSERT_TRUE(tick_until([&] { return c.history.history_end == 2; }));
    ASSERT_FALSE(chat.empty());
    EXPECT_EQ(chat.back(), c.search.text());  // the last line, once more
    for (std::size_t i = 0; i + 1 < chat.size(); ++i) {
        EXPECT_NE(chat[i].find("value="), std::string::npos) << chat[i];
        EXPECT_GE(sent_at[i] - started, 300);
        if (i > 0) {
            EXPECT_NE(chat[i], chat[i - 1]);
        }
    }
}

TEST_F(Play, SearchDoneReportsAFailedDatabaseAndPlaysTheSound) {
    app_settings().sound = 1;
    app_settings().wld_enable = 1;
    Engine &engine = *environment_engine();
    const int status = engine.database_status();
    engine.set_database_status(DB_STATUS_FAILED);
    play("32-28");
    const bool replied = tick_until([&] { return c.history.history_end == 3; });
    engine.set_database_status(status);
    ASSERT_TRUE(replied);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].text.substr(0, 51), "Tarnwick is not using an endgame database, but you ");
    EXPECT_EQ(view.messages[0].caption, "Error");
    EXPECT_EQ(view.sounds, std::vector<std::string>{"move.wav"});
}

TEST_F(Play, AnalysisRunsGetEverySearchResult) {
    // A run over a game of three moves: the start and each position after a move.
    const char *moves[] = {"32-28", "19-23", "28x19"};
    std::vector<std::string> comments;
    int next = 0;
    c.analysis.step = [&](Controller &ctl) {
        std::string comment(1, '{');
        comment.append(c.search.text()).push_back('}');
        comments.push_back(comment);
        if (next == 3) {
            set_gui_mode(ctl, NORMAL_MODE);
            return;
        }
        const Move m = find_move(ctl.current_position, ctl.side_to_move, moves[next++]);
        ctl.current_position = m;
        set_side_to_move(ctl, ctl.side_to_move ^ 1);
        addto_game_history(ctl, m, ctl.side_to_move, 0);
        start_search(ctl);
    };
    ASSERT_TRUE(prepare_for_run(c));
    set_gui_mode(c, ANALYZE_GAME_MODE);
    start_search(c);
    ASSERT_TRUE(tick_until([&] { return c.gui_mode == NORMAL_MODE; }));
    EXPECT_EQ(c.searches_started, 4);
    EXPECT_EQ(c.searches_done, 4);
    EXPECT_EQ(comments.size(), 4u);
    EXPECT_EQ(c.history.history_end, 4);  // the engine's moves were not played
    // A step that fails ends the run with its message.
    c.analysis.step = [](Controller &) { throw std::runtime_error("Illegal move"); };
    set_gui_mode(c, ANALYZE_PDN_MODE);
    start_search(c);
    ASSERT_TRUE(tick_until([&] { return c.gui_mode == NORMAL_MODE; }));
    ASSERT_FALSE(view.messages.empty());
    EXPECT_EQ(view.messages.back().text, "Illegal move");
    EXPECT_EQ(view.messages.back().caption, "Error");
}

// Take back: against the engine the player's move and its answer go, with
// two players one move; the history is cut there, and modes where nobody
// moves on the board refuse.
TEST_F(Play, TakeBackCutsTheLastMovesFromTheGame) {
    play("32-28");
    ASSERT_TRUE(tick_until([&] { return c.history.history_end == 3 && !c.search.running(); }));
    record_engine_score(c, 2, 30);
    EXPECT_EQ(command_take_back(c), 2);
    EXPECT_EQ(c.current_position, start_position());
    EXPECT_EQ(c.side_to_move, WHITE);
    EXPECT_EQ(c.history.history_pos, 1);
    EXPECT_EQ(c.history.history_end, 1);
    EXPECT_FALSE(score_of(c.scores, 2).has_value());
    EXPECT_EQ(view.board, start_position());
    EXPECT_EQ(command_take_back(c), 0);  // nothing before the start

    // While the engine thinks about its answer only the player's move goes.
    app_settings().seconds_per_move = 5;
    play("32-28");
    ASSERT_TRUE(engine_thinking(c));
    EXPECT_EQ(command_take_back(c), 1);
    EXPECT_FALSE(c.search.running());
    EXPECT_EQ(c.history.history_end, 1);
    EXPECT_EQ(c.side_to_move, WHITE);

    run_command(c, CMD_TWO_PLAYERS);
    play("32-28");
    play("19-23");
    const Position after_one = find_move(start_position(), WHITE, "32-28");
    run_command(c, CMD_TAKE_BACK);
    EXPECT_EQ(c.current_position, after_one);
    EXPECT_EQ(c.side_to_move, BLACK);
    EXPECT_EQ(c.history.history_end, 2);
    run_command(c, CMD_FORWARD_TO_END);  // the move taken back is gone
    EXPECT_EQ(c.history.history_pos, 2);

    run_command(c, CMD_SETUP_MODE);
    EXPECT_FALSE(take_back_allowed(c));
    EXPECT_EQ(command_take_back(c), 0);
    run_command(c, CMD_SETUP_MODE);
}

}  // namespace

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
