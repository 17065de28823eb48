// The match manager with the real engine against a scripted peer over
// loopback: the peer sends what a DamExchange opponent may send, good or bad,
// and reads what the manager answers.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "../game/engine_environment.h"
#include "../game/fake_view.h"
#include "app/folders.h"
#include "app/settings_store.h"
#include "board/fen.h"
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
    e.reason = static_cast<DxpGameEndReason>(reason);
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

int results_counted(const MatchCounters &m) { return m.wins + m.draws + m.losses + m.unknowns; }

// A game request from a set-up position in which the follower is to move.
DxpMessage position_request(const Position &board, int side_to_move) {
    DxpMessage r = game_request(dxp_colour_letter(side_to_move));
    r.start = dxp_colour_letter(side_to_move);
    r.board = dxp_board_text(board);
    return r;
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
        while (next_message(out, end))
            if (out.kind == kind) return true;
        return false;
    }
    // Runs the controller until the peer receives any message, which is
    // added to `seen` and its wire text kept in `last_text`; false at `end`.
    bool next_message(DxpMessage &out, Clock::time_point end) {
        while (Clock::now() < end) {
            const std::size_t zero = pending.find('\0');
            if (zero != std::string::npos) {
                last_text = pending.substr(0, zero);
                pending.erase(0, zero + 1);
                std::string error;
                EXPECT_TRUE(dxp_parse_text(last_text, out, &error)) << error;
                seen.push_back(out);
                return true;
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

    // The Result tag of the last game in the games file.
    std::string last_result() {
        const std::string games = games_file();
        const std::size_t tag = games.rfind("[Result \"");
        if (tag == std::string::npos) return "";
        const std::size_t begin = tag + 9;
        return games.substr(begin, games.find('"', begin) - begin);
    }

    FakeView view;
    Controller c;
    DxpConnection connection;
    MatchManager manager;
    int peer = -1;
    std::string pending;
    std::string last_text;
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
    // Each game ends with the engine's clock use: one move of its own in the
    // first game (a budget of 2 s plus one increment), none in the second.
    const std::regex clock_line(R"(clock: ([0-9.]+) s of ([0-9]+) s used in ([0-9]+) moves)");
    std::vector<std::smatch> lines;
    for (auto i = std::sregex_iterator(view.dxp.begin(), view.dxp.end(), clock_line); i != std::sregex_iterator(); ++i)
        lines.push_back(*i);
    ASSERT_EQ(lines.size(), 2u) << view.dxp;
    EXPECT_EQ(lines[0][3], "1");
    EXPECT_EQ(lines[0][2], "2");
    EXPECT_GT(std::stod(lines[0][1]), 0.0);
    EXPECT_LE(std::stod(lines[0][1]), 2.05);
    EXPECT_EQ(lines[1][3], "0");
    EXPECT_EQ(std::stod(lines[1][1]), 0.0);
}

// Our own claims: the engine is to move in a set-up position and the
// adjudication after its search ends the game. The peer answers every move
// that does not end the game with a move that leaves the engine no capture.
// The claim carries the protocol's reason digit (3 we win, 2 draw, 1 we
// lose), the game is written with its result and counted once, also after
// the peer acknowledges the end.
TEST_F(Match, OwnGameEndClaimsCarryTheirReasons) {
    struct Claim {
        const char *what;
        const char *fen;     // the engine is to move
        const char *wire;    // the game-end message the peer receives
        const char *result;  // the Result tag of the written game
        int MatchCounters::*counter;
    };
    const Claim claims[] = {
        {"win: Black takes White's last piece either way", "B:W28:B22,23", "E30", "0-2", &MatchCounters::wins},
        {"draw: a king against a king", "W:WK46:BK1", "E20", "1-1", &MatchCounters::draws},
        {"loss: White's only man is blocked", "W:W46:B37,41", "E10", "0-2", &MatchCounters::losses},
    };
    for (const Claim &claim : claims) {
        SCOPED_TRACE(claim.what);
        Position board;
        int engine_side = WHITE;
        ASSERT_EQ(fen_to_position(claim.fen, board, engine_side), 0);
        const MatchCounters before = manager.counters;
        DxpMessage got;
        send(position_request(board, engine_side));
        ASSERT_TRUE(expect(DXP_GAMEACC, got));
        ASSERT_EQ(got.acceptance_code, 0);
        const auto end = Clock::now() + std::chrono::seconds(60);
        while (next_message(got, end) && got.kind == DXP_MOVE) {
            Move engine_move;
            ASSERT_TRUE(find_move(board, engine_side, got, engine_move));
            board = engine_move;
            MoveList replies;
            ASSERT_GT(generate_moves(board, engine_side ^ 1, replies), 0);
            int pick = 0;
            while (pick + 1 < replies.count && has_capture(replies.moves[pick], engine_side)) ++pick;
            send(move_message(board, engine_side ^ 1, replies.moves[pick]));
            board = replies.moves[pick];
        }
        ASSERT_EQ(got.kind, DXP_GAMEEND) << "no claim; last message " << last_text;
        EXPECT_EQ(last_text, claim.wire);
        EXPECT_EQ(manager.counters.*claim.counter, before.*claim.counter + 1);
        EXPECT_EQ(last_result(), claim.result) << games_file();

        send(game_end(0));  // the peer acknowledges
        settle();
        EXPECT_EQ(manager.counters.games_played, before.games_played + 1);
        EXPECT_EQ(results_counted(manager.counters), results_counted(before) + 1);
    }
}

}  // namespace
