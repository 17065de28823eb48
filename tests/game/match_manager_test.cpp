// The match manager with the real engine against a scripted peer over
// loopback: the peer sends what a DamExchange opponent may send, good or bad,
// and reads what the manager answers.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../game/engine_environment.h"
#include "../game/fake_view.h"
#include "app/folders.h"
#include "app/settings_store.h"
#include "board/movegen.h"
#include "dxp/dxp_board.h"
#include "dxp/dxp_encode.h"
#include "dxp/dxp_parse.h"
#include "game/match_manager.h"
#include "eval/weights.h"
#include "board/move_geometry.h"
#include "platform/socket.h"
#include "search/engine.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const auto *const environment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment("tarnwick-match-", true));

DxpMessage game_request(char follower_colour) {
    DxpMessage r;
    r.kind = DXP_GAMEREQ_FISCHER;
    r.follower_colour = follower_colour;
    r.time = 2.0;
    r.increment = 0.05;
    r.name = "Peer";
    r.start = 'A';
    return r;
}

DxpMessage game_end(int reason) {
    DxpMessage e;
    e.kind = DXP_GAMEEND;
    e.reason = static_cast<std::int16_t>(reason);
    return e;
}

// The DamExchange message of a legal move.
DxpMessage move_message(const Position &before, int side, const Move &move) {
    const EngineMove e = locate_engine_move(before, side, move);
    DxpMessage m;
    m.kind = DXP_MOVE;
    m.origin = static_cast<std::int16_t>(e.origin + 1);
    m.destination = static_cast<std::int16_t>(e.destination + 1);
    m.captured_count = static_cast<std::int16_t>(e.captured.size());
    for (std::size_t k = 0; k < e.captured.size(); ++k) m.captured[k] = static_cast<std::int16_t>(e.captured[k] + 1);
    return m;
}

// The legal move a received message describes.
bool find_move(const Position &before, int side, const DxpMessage &m, Move &move) {
    MoveList list;
    generate_moves(before, side, list);
    for (int i = 0; i < list.count; ++i) {
        const DxpMessage candidate = move_message(before, side, list.moves[i]);
        if (candidate.origin == m.origin && candidate.destination == m.destination &&
            candidate.captured_count == m.captured_count) {
            move = list.moves[i];
            return true;
        }
    }
    return false;
}

class Match : public ::testing::Test {
protected:
    void SetUp() override {
        app_settings() = Settings{};
        app_settings2() = Settings2{};
        app_settings().wld_enable = 0;
        app_settings().pondering = 0;
        fs::remove(match_games_path());
        fs::remove(match_stats_path());
        controller_init(c, view, *environment_engine());
        connection.events = dxp_event_sink(c);
        manager.connection = &connection;
        attach_match_manager(manager, c);
        const int listen_fd = socket_listen("127.0.0.1", 0);
        ASSERT_GE(listen_fd, 0);
        peer = socket_connect("127.0.0.1", socket_local_port(listen_fd), 2000);
        ASSERT_GE(peer, 0);
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (!dxp_accept(connection, listen_fd) && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        socket_close(listen_fd);
        ASSERT_TRUE(dxp_connected(connection));
        connection.state.store(DXP_STATE_CONNECTED);
    }
    void TearDown() override {
        if (peer >= 0) socket_close(peer);
        dxp_close(connection);
        controller_shutdown(c);
    }

    void send_text(const std::string &text) { ASSERT_TRUE(socket_send_all(peer, text.c_str(), text.size() + 1)); }
    void send(const DxpMessage &m) { send_text(dxp_encode_message(m)); }

    // Runs the controller until the peer receives a message of `kind`
    // (others are kept in `seen`); false after the time limit.
    bool expect(int kind, DxpMessage &out, double seconds = 20) {
        const auto end = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (Clock::now() < end) {
            const std::size_t zero = pending.find('\0');
            if (zero != std::string::npos) {
                DxpMessage m;
                std::string error;
                EXPECT_TRUE(dxp_parse_text(pending.substr(0, zero), m, &error)) << error;
                pending.erase(0, zero + 1);
                seen.push_back(m);
                if (m.kind == kind) {
                    out = m;
                    return true;
                }
                continue;
            }
            controller_tick(c);
            if (socket_wait_readable(peer, -1, 10) == SOCKET_READY) {
                char buffer[512];
                const long n = socket_receive(peer, buffer, sizeof buffer);
                if (n <= 0) return false;
                pending.append(buffer, static_cast<std::size_t>(n));
            }
        }
        return false;
    }
    // Runs the controller for a while so that posted events are handled.
    void settle(int ms = 200) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            controller_tick(c);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::string games_file() {
        std::ifstream in(match_games_path());
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    FakeView view;
    Controller c;
    DxpConnection connection;
    MatchManager manager;
    int peer = -1;
    std::string pending;
    std::vector<DxpMessage> seen;
};

// Follower: a game with moves, a take-back inside the game and one outside
// it, then a move that matches no legal move; a second game ended by a
// malformed message.
TEST_F(Match, FollowerHandlesTakeBackAndBadMoves) {
    DxpMessage got;
    send(game_request('W'));  // the engine plays White from the start position
    ASSERT_TRUE(expect(DXP_GAMEACC, got));
    EXPECT_EQ(got.acceptance_code, 0);
    EXPECT_EQ(manager.counters.follower, 1);
    ASSERT_TRUE(expect(DXP_MOVE, got));
    Position board = start_position();
    Move engine_move;
    ASSERT_TRUE(find_move(board, WHITE, got, engine_move));
    board = engine_move;
    const Position after_first = board;
    MoveList replies;
    generate_moves(board, BLACK, replies);
    send(move_message(board, BLACK, replies.moves[0]));
    board = replies.moves[0];
    ASSERT_TRUE(expect(DXP_MOVE, got));
    ASSERT_TRUE(find_move(board, WHITE, got, engine_move));
    settle();
    EXPECT_EQ(c.history.history_end, 4);

    // Back to move 1 with Black to move: history entry 2, the peer to move.
    DxpMessage back;
    back.kind = DXP_BACKREQ;
    back.move_number = 1;
    back.colour = 'Z';
    send(back);
    ASSERT_TRUE(expect(DXP_BACKACC, got));
    EXPECT_EQ(got.answer, 0);
    EXPECT_EQ(c.history.history_pos, 2);
    EXPECT_EQ(c.history.history_end, 2);
    EXPECT_EQ(c.side_to_move, BLACK);
    EXPECT_EQ(c.current_position, after_first);

    // A take-back outside the game is refused and changes nothing.
    back.move_number = 40;
    back.colour = 'W';
    send(back);
    ASSERT_TRUE(expect(DXP_BACKACC, got));
    EXPECT_NE(got.answer, 0);
    EXPECT_EQ(c.history.history_pos, 2);
    EXPECT_EQ(c.gui_mode, DXP_MODE);

    // Black plays a move that does not exist: never replaced by another move.
    const Position before_bad = c.current_position;
    DxpMessage bad;
    bad.kind = DXP_MOVE;
    bad.origin = 1;
    bad.destination = 50;
    send(bad);
    ASSERT_TRUE(expect(DXP_GAMEEND, got));
    EXPECT_EQ(got.reason, 0);
    EXPECT_EQ(c.current_position, before_bad);
    EXPECT_NE(view.dxp.find("cannot match from and to squares of received move"), std::string::npos);
    EXPECT_EQ(manager.counters.unknowns, 1);
    send(game_end(0));
    settle();
    EXPECT_EQ(manager.counters.games_played, 1);
    EXPECT_EQ(manager.counters.unknowns, 1);

    // Game 2: the peer plays White and sends a message that breaks the layout.
    send(game_request('Z'));
    ASSERT_TRUE(expect(DXP_GAMEACC, got));
    send_text("M0123");
    ASSERT_TRUE(expect(DXP_GAMEEND, got));
    EXPECT_EQ(got.reason, 0);
    EXPECT_NE(view.dxp.find("Malformed"), std::string::npos);
    send(game_end(0));
    settle();
    EXPECT_EQ(manager.counters.games_played, 2);
    EXPECT_EQ(manager.counters.unknowns, 2);
    const std::string games = games_file();
    EXPECT_NE(games.find("[Event \"Game 1\"]"), std::string::npos) << games;
    EXPECT_NE(games.find("[Event \"Game 2\"]"), std::string::npos) << games;
    EXPECT_NE(games.find("[White \"Tarnwick test\"]"), std::string::npos) << games;
    MatchStats stats;
    ASSERT_TRUE(read_match_stats(match_stats_path(), stats));
    EXPECT_EQ(stats.unknowns, 2);
}

// Initiator: the first game of an opening has the engine as White, the second
// the same opening with colours exchanged; a malformed move ends a game as
// unknown and the match goes on; --games stops it.
TEST_F(Match, InitiatorPlaysEachOpeningTwiceAndGoesOnAfterABadMessage) {
    bool ended = false;
    manager.on_match_end = [&] { ended = true; };
    manager.max_games = 2;
    MatchSetup setup;
    setup.incremental = true;
    setup.initial_seconds = 2.0;
    setup.increment_seconds = 0.05;
    ASSERT_TRUE(start_match(manager, c, setup, false));
    DxpMessage got;
    ASSERT_TRUE(expect(DXP_GAMEREQ_FISCHER, got));
    EXPECT_EQ(got.follower_colour, 'Z');
    EXPECT_EQ(got.start, 'W');
    EXPECT_EQ(got.board, dxp_board_text(two_move_ballots()[0].position));
    const std::string first_board = got.board;
    DxpMessage accept;
    accept.kind = DXP_GAMEACC;
    accept.name = "Peer";
    send(accept);
    ASSERT_TRUE(expect(DXP_MOVE, got));
    send_text("M00");
    ASSERT_TRUE(expect(DXP_GAMEEND, got));
    EXPECT_EQ(got.reason, 0);
    send(game_end(0));
    ASSERT_TRUE(expect(DXP_GAMEREQ_FISCHER, got));
    EXPECT_EQ(got.follower_colour, 'W');
    EXPECT_EQ(got.board, first_board);
    EXPECT_EQ(manager.counters.games_played, 1);
    send(accept);
    // The peer (White) resigns by claiming its loss.
    send(game_end(1));
    ASSERT_TRUE(expect(DXP_GAMEEND, got));
    settle();
    EXPECT_TRUE(ended);
    EXPECT_EQ(manager.counters.games_played, 2);
    EXPECT_EQ(manager.counters.unknowns, 1);
    EXPECT_EQ(manager.counters.wins, 1);
    EXPECT_EQ(c.gui_mode, NORMAL_MODE);
    EXPECT_EQ(match_title(manager), "Tarnwick test vs Peer:  1 wins, 0 losses, 0 draws, 1 unknowns");
    const std::string games = games_file();
    EXPECT_NE(games.find("[Event \"Game 2, opening " + two_move_ballots()[0].text + "\"]"), std::string::npos)
        << games;
    EXPECT_NE(games.find("[Result \"0-2\"]"), std::string::npos) << games;
}

}  // namespace
