/*
 * Plays a match of games against another program over a DamExchange connection. As initiator it
 * picks the openings and requests each game; as follower it answers requests and takes over their
 * colours, position and time control. Received messages enter through match_handle_event and the
 * engine's own moves through match_after_search, both hooked into the controller by
 * attach_match_manager. A game's result is counted and written once, guarded by game_ended; the
 * game number advances when the other side's end message arrives, and the initiator then starts
 * the next game or finishes.
 */
#include "game/match_manager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/folders.h"
#include "app/languages.h"
#include "app/settings_store.h"
#include "board/movegen.h"
#include "dxp/dxp_board.h"
#include "dxp/dxp_encode.h"
#include "game/commands.h"
#include "game/dxp_texts.h"
#include "game/text_format.h"

namespace {

// With incremental time there is no agreed number of moves, so this limit on the engine's moves
// ends long games; match_after_search applies it.
constexpr int INCREMENTAL_MOVE_LIMIT = 130;

void window_line(Controller &c, const std::string &text) { c.view->dxp_append(text + "\n"); }

void window_message(Controller &c, const DxpMessage &message) { window_line(c, dxp_encode_message(message)); }

void send(MatchManager &m, Controller &c, const DxpMessage &message) {
    dxp_send_message(*m.connection, message);
    window_message(c, message);
}

// A name for a PDN tag: a quote or a backslash from a peer would break the tag.
std::string tag_name(std::string name) {
    for (char &ch : name)
        if (ch == '"' || ch == '\\') ch = '\'';
    return name;
}

// Returns a reference, not a copy. For a PDN match it refers to the manager's own list, which
// start_match refills, so it must not be held across a new start. Any source other than the two
// tested gives the two-move ballots.
const std::vector<MatchOpening> &openings(const MatchManager &m) {
    if (m.setup.source == MATCH_SOURCE_THREE_MOVE) return three_move_ballots();
    if (m.setup.source == MATCH_SOURCE_PDN) return m.start_positions;
    return two_move_ballots();
}

// Flipping the lowest bit swaps the two colours.
int opponent_colour(const MatchManager &m) { return m.engine_colour ^ 1; }

// Callers run this before they change the position or the counters, so that no search result for
// the old position arrives afterwards. The ponder result is dropped even when no search is
// running.
void stop_running_search(Controller &c) {
    if (c.search.running()) stop_search_and_wait(c, true);
    forget_ponder_result(c);
}

// "2-0" when White won, "0-2" when Black won.
const char *win_text(int winner) { return winner == WHITE ? "2-0" : "0-2"; }

void write_stats(MatchManager &m) {
    write_match_stats(match_stats_path(), match_stats_line(m.our_name, m.opponent_name, m.counters));
}

void write_game(MatchManager &m, Controller &c, const char *result) {
    MatchGameTags tags;
    // games_played rises only when the peer's end message is handled, so the game being written is
    // still one ahead of the counter.
    const int number = m.counters.games_played + 1;
    // A follower receives a position but no ballot name, so its event tag leaves the opening out.
    tags.event = m.counters.follower ? "Game " + std::to_string(number)
                                     : "Game " + std::to_string(number) + ", opening " + m.opening_text;
    tags.date = today_text();
    const std::string ours = tag_name(m.our_name), theirs = tag_name(m.opponent_name);
    tags.white = m.engine_colour == WHITE ? ours : theirs;
    tags.black = m.engine_colour == WHITE ? theirs : ours;
    tags.result = result;
    // The first game of a match empties the games file. A resumed match starts with games_played
    // above 0 and therefore appends. A write error is shown in the window and does not stop the
    // match.
    const std::string error =
        write_match_game(match_games_path(), m.counters.games_played == 0, tags, history_entries(c.history));
    if (!error.empty()) window_line(c, error + " " + match_games_path());
}

// How much of its clock the engine used in the game just ended, for judging
// its time plan: "clock: 41.32 s of 60 s used in 52 moves (69 %)".
std::string clock_use_line(const GameClock &clock, const MatchSetup &s) {
    const double used = clock.used[clock_index(clock.engine_colour.load())].load();
    const int moves = clock.moves.load();
    // Incremental time grows with the moves made: 60 s plus 40 moves of 1 s makes a budget of 100
    // s, so 25 s used is 25 %. In classic time the budget is the full period, 5 minutes being 300
    // s.
    const double budget = s.incremental ? s.initial_seconds + moves * s.increment_seconds : s.minutes * 60.0;
    char text[160];
    // A budget of zero would divide by zero, so the share is then given as 0 %.
    std::snprintf(text, sizeof text, "clock: %.2f s of %.0f s used in %d moves (%.0f %%)", used, budget, moves,
                  budget > 0 ? 100.0 * used / budget : 0.0);
    return text;
}

void record_end(MatchManager &m, Controller &c, const char *result) {
    // Set before anything is written, so that later moves, results and end messages are not
    // counted again. The caller must already have raised the matching counter, because write_stats
    // stores the counters as they are now.
    m.game_ended = true;
    window_line(c, clock_use_line(c.clock, m.setup));
    write_game(m, c, result);
    write_stats(m);
    refresh_title(c);
}

// Sends our own end of the game with `reason` and records it.
void claim(MatchManager &m, Controller &c, DxpGameEndReason reason, const char *status, const char *result) {
    // The win, loss, draw or unknown counter must be raised before this call. games_played is left
    // alone: the peer answers with its own end message, and on_game_end then advances the number
    // and goes on with the match.
    DxpMessage end;
    end.kind = DXP_GAMEEND;
    end.reason = reason;
    end.stop_code = 0;
    dxp_send_message(*m.connection, end);
    c.view->status_bar(status);
    record_end(m, c, result);
    window_message(c, end);
}

// A received move or message we cannot play: the game ends as unknown.
void end_game_unknown(MatchManager &m, Controller &c, const std::string &why) {
    window_line(c, why);
    // Without a game in progress the text is logged but nothing is sent or counted. This also
    // covers a move that crosses our own end message on the wire.
    if (!m.game_running || m.game_ended) return;
    stop_running_search(c);
    ++m.counters.unknowns;
    claim(m, c, DXP_END_UNKNOWN, "DXP_GAMEEND sent, unknown result.", "*");
}

void set_opening(Controller &c, const MatchOpening &o) {
    // The side to move is set before the history is reset and the windows are redrawn, so they
    // show the new opening.
    c.current_position = o.position;
    set_side_to_move(c, o.side_to_move);
    reset_history(c, o.position, o.side_to_move);
    refresh_game_window(c);
    redraw_board(c);
}

// Sets up the opening of the pair of the games played so far; false when the match is complete.
bool choose_opening(MatchManager &m, Controller &c) {
    const auto &list = openings(m);
    const int count = static_cast<int>(list.size());
    const int played = m.counters.games_played;
    // A max_games of 0 means no extra limit; otherwise it can stop the match before all openings
    // are used.
    if (m.max_games > 0 && played >= m.max_games) return false;
    if (count == 0) return false;
    // Two successive games share an opening: games 0 and 1 use entry 0, games 2 and 3 entry 1. The
    // remainder wraps to the first entry when the list is used up.
    const int i = (played / 2) % count;
    // Only a return to the first entry can complete a round. With 79 openings and repeat 1, game
    // 158 gives i = 0 and 158 / 158 = 1, so the match ends; with repeat 2 it goes on until game
    // 316.
    if (i == 0 && played / (2 * count) >= m.setup.repeat) return false;
    set_opening(c, list[i]);
    m.opening_text = list[i].text;
    return true;
}

void send_game_request(MatchManager &m, Controller &c) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The engine has White in even games and Black in odd ones, so over a pair each side plays the
    // same opening with both colours.
    const bool engine_black = m.counters.games_played % 2 == 1;
    m.engine_colour = engine_black ? BLACK : WHITE;
    // The flags are set before the request leaves, because on_game_accept ignores an answer while
    // game_running is false.
    m.game_ended = false;
    m.game_running = true;
    clock_reset(c.clock);
    c.clock.engine_colour.store(m.engine_colour);
    DxpMessage r;
    r.kind = m.setup.incremental ? DXP_GAMEREQ_FISCHER : DXP_GAMEREQ;
    r.version = 1;
    // This is the colour of the receiver, so it is the opposite of the engine's: 'W' when the
    // engine is Black, 'Z' when it is White.
    r.follower_colour = engine_black ? 'W' : 'Z';
    // The two request kinds use the time field differently: starting seconds with an increment
    // here, minutes with a number of moves below.
    if (m.setup.incremental) {
        r.time = m.setup.initial_seconds;
        r.increment = m.setup.increment_seconds;
    } else {
        r.time = m.setup.minutes;
        r.moves = static_cast<std::int16_t>(m.setup.moves);
    }
    r.name = m.our_name;
    // The side to move and the board come from the controller, so choose_opening must have set up
    // the position before this call.
    r.start = dxp_colour_letter(c.side_to_move);
    r.board = dxp_board_text(c.current_position);
    c.clock.user_stamp.store(controller_now());
    send(m, c, r);
    c.view->status_bar(m.setup.incremental ? "DXP_GAMEREQ_FISCHER sent." : "DXP_GAMEREQ sent.");
}

void finish_match(MatchManager &m, Controller &c) {
    // The match state is settled before the connection is closed, and the optional callback comes
    // last, so it sees a finished match and a normal mode.
    m.complete = true;
    m.initiator = false;
    dxp_close(*m.connection);
    m.connection->state.store(DXP_STATE_NONE);
    set_gui_mode(c, NORMAL_MODE);
    clock_stop(c.clock, false, controller_now());
    if (m.on_match_end) m.on_match_end();
}

// The time control of the match becomes the settings the game clock reads.
void apply_time_control(const MatchSetup &s, Controller &c) {
    Settings2 &s2 = app_settings2();
    // The classic minutes and moves are left as they were when the time is incremental, and the
    // other way round; only the pair in use is overwritten.
    s2.match_incremental_time = s.incremental ? 1 : 0;
    s2.increment_mode = s.incremental ? 1 : 0;
    if (s.incremental) {
        s2.initial_seconds = s.initial_seconds;
        s2.increment_seconds = s.increment_seconds;
    } else {
        app_settings().clock_minutes = s.minutes;
        app_settings().clock_moves = s.moves;
    }
    app_settings().operator_seconds = 0;
    // The command comes last, after the values above are in place.
    set_time_command(c, CMD_GAME_CLOCK);
}

void on_game_request(MatchManager &m, Controller &c, const DxpMessage &r) {
    window_message(c, r);
    // While we run a match ourselves, we send the requests; one from the other side is refused and
    // the current game is left as it is.
    if (m.initiator) {
        DxpMessage refuse;
        refuse.kind = DXP_GAMEACC;
        refuse.name = m.our_name;
        refuse.acceptance_code = DXP_REFUSED;
        send(m, c, refuse);
        return;
    }
    Position board = start_position();
    // 'A' stands for the initial position, so the board text is not looked at then. Any other
    // request must hold a readable and legal position, and this is checked before the running
    // search, the clock or the counters are touched.
    if (r.start != 'A' && (!dxp_board_position(r.board, board) || !is_legal_position(board))) {
        DxpMessage refuse;
        refuse.kind = DXP_GAMEACC;
        refuse.name = m.our_name;
        refuse.acceptance_code = DXP_REFUSED;
        window_line(c, "Game request with an impossible position refused.");
        send(m, c, refuse);
        return;
    }
    stop_running_search(c);
    clock_reset(c.clock);
    m.game_ended = false;
    m.game_running = true;
    m.opponent_name = r.name;
    // The first request of a series clears old counts and marks us as follower. Later requests
    // find games_played above 0 and keep counting.
    if (m.counters.games_played == 0) {
        reset_match_counters(m.counters);
        m.counters.follower = 1;
    }
    DxpMessage accept;
    accept.kind = DXP_GAMEACC;
    accept.name = m.our_name;
    accept.acceptance_code = DXP_ACCEPTED;
    // The acceptance goes out before a search is started below, so the peer gets it ahead of our
    // first move.
    send(m, c, accept);
    // The manager's set-up takes over the requested time, since match_after_search reads its move
    // limit there and clock_use_line its budget.
    m.setup.incremental = r.kind == DXP_GAMEREQ_FISCHER;
    if (m.setup.incremental) {
        m.setup.initial_seconds = r.time;
        m.setup.increment_seconds = r.increment;
    } else {
        m.setup.minutes = r.time;
        m.setup.moves = r.moves;
    }
    apply_time_control(m.setup, c);
    // The request names the follower's colour, which is ours on this side.
    m.engine_colour = r.follower_colour == 'W' ? WHITE : BLACK;
    c.clock.engine_colour.store(m.engine_colour);
    if (r.start == 'A') {
        // new_game sets up the initial position; the other branch must place the board, the side
        // and the history itself.
        new_game(c);
    } else {
        c.current_position = board;
        set_side_to_move(c, dxp_letter_colour(r.start));
        reset_history(c, board, c.side_to_move);
        refresh_game_window(c);
    }
    redraw_board(c);
    set_gui_mode(c, DXP_MODE);
    refresh_title(c);
    // If the position gives us the first move, the engine starts now; otherwise we wait for the
    // peer's move message.
    if (c.side_to_move == m.engine_colour) {
        wait_for_search(c);
        start_search(c);
    }
    // engine_thinking is asked after the possible start of the search, so the clock starts with
    // the state that holds now.
    clock_start(c.clock, DXP_MODE, engine_thinking(c), controller_now());
    c.view->status_bar(language_text(162));
}

void on_game_accept(MatchManager &m, Controller &c, const DxpMessage &a) {
    window_message(c, a);
    // An acceptance counts only as the answer to our own request for a game in progress; a stray
    // one is just shown.
    if (!m.initiator || !m.game_running) return;
    m.opponent_name = a.name;
    // A refusal leaves here before the search and the clock are started.
    if (a.acceptance_code != DXP_ACCEPTED) return;
    refresh_title(c);
    // Otherwise the opponent has the first move, and its move message carries the game on.
    if (c.side_to_move == m.engine_colour) {
        c.view->status_bar(format_text(163, a.name.c_str()));
        set_gui_mode(c, DXP_MODE);
        wait_for_search(c);
        start_search(c);
    }
    clock_start(c.clock, DXP_MODE, engine_thinking(c), controller_now());
}

std::vector<int> sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Plays the peer's move only if it equals one the generator produces for this position. A move out
// of turn, with the wrong kind or without a match ends the game as unknown; a move outside a
// running game is merely logged.
void on_move(MatchManager &m, Controller &c, const DxpMessage &mv) {
    window_message(c, mv);
    if (c.gui_mode != DXP_MODE || !m.game_running || m.game_ended) return;
    if (c.side_to_move != opponent_colour(m)) {
        end_game_unknown(m, c, "Move received while the engine is to move: game ended as unknown.");
        return;
    }
    // The opponent's time is charged before its move is looked up, so our own checking is not
    // counted against it.
    charge_user(c.clock, controller_now());
    const Position before = c.current_position;
    const int side = c.side_to_move;
    MoveList list;
    generate_moves(before, side, list);
    const bool captures = list.count > 0 && has_capture(before, side);
    // Capturing is compulsory, so a message without captured pieces is wrong when a capture
    // exists, and one with captured pieces is wrong when none does. In both cases the two sides of
    // this comparison are equal: 0 pieces with a capture available gives true == true, 2 pieces
    // without one gives false == false.
    if ((mv.captured_count == 0) == captures) {
        end_game_unknown(m, c, language_text(165) + ": " + language_text(164) + ": game ended as unknown.");
        return;
    }
    std::vector<int> wanted;
    // Message squares run from 1 to 50 and ours from 0 to 49. The second bound keeps a too large
    // count from reading past the array.
    for (int k = 0; k < mv.captured_count && k < DXP_MAX_CAPTURES; ++k) wanted.push_back(mv.captured[k] - 1);
    // The order of the captured squares need not agree between programs, so both lists are sorted
    // before they are compared.
    wanted = sorted(wanted);
    for (int i = 0; i < list.count; ++i) {
        const EngineMove e = locate_engine_move(before, side, list.moves[i]);
        if (e.origin + 1 != mv.origin || e.destination + 1 != mv.destination) continue;
        // Two captures can share origin and destination but take different pieces, so the squares
        // alone do not settle the move.
        if (captures && sorted(e.captured) != wanted) continue;
        // The generator's move is played, not one built from the message, so the new position
        // comes from our own rules.
        apply_opponent_move(c, list.moves[i]);
        return;
    }
    end_game_unknown(m, c, language_text(165) + ": " + language_text(166) + ": game ended as unknown.");
}

// Handles two cases. If the peer ends the game first, the result is counted, answered and recorded
// here. If the message answers our own claim, game_ended is already set and only the step to the
// next game remains.
void on_game_end(MatchManager &m, Controller &c, const DxpMessage &e) {
    c.view->status_bar(format_text(160, static_cast<int>(e.reason), static_cast<int>(e.stop_code)));
    shorten_dxp_window(*c.view);
    window_message(c, e);
    if (!m.game_running) return;  // no game to end
    stop_running_search(c);
    if (!m.game_ended) {
        const char *result = "*";
        // The reason is given from the sender's side and must be turned round: a sender that loses
        // is a win for the engine. With the engine playing Black that gives "0-2".
        switch (e.reason) {
        case DXP_END_SENDER_LOSES: ++m.counters.wins; result = win_text(m.engine_colour); break;
        case DXP_END_DRAW: ++m.counters.draws; result = "1-1"; break;
        case DXP_END_SENDER_WINS: ++m.counters.losses; result = win_text(opponent_colour(m)); break;
        default: ++m.counters.unknowns; break;
        }
        DxpMessage answer;
        answer.kind = DXP_GAMEEND;
        answer.reason = DXP_END_UNKNOWN;
        answer.stop_code = 0;
        // The answer is sent before the files are written, so the peer does not wait for our disk.
        dxp_send_message(*m.connection, answer);
        record_end(m, c, result);
        window_message(c, answer);
        c.view->status_bar(language_text(161));
    }
    m.game_running = false;
    // Raised after record_end, which needs the old value for the game number and for deciding
    // whether to empty the games file. The next opening and colour depend on the new value.
    ++m.counters.games_played;
    // A follower stops here and waits for the next request.
    if (!m.initiator) return;
    if (choose_opening(m, c)) send_game_request(m, c);
    else finish_match(m, c);
}

void on_take_back(MatchManager &m, Controller &c, const DxpMessage &b) {
    window_message(c, b);
    DxpMessage answer;
    answer.kind = DXP_BACKACC;
    const int n = takeback_entry(b.move_number, dxp_letter_colour(b.colour), c.history.entries[0].side_to_move);
    // Entries below 1 or past the end of the history are not in this game. The peer gets a
    // refusal, and the position and the search stay as they are.
    if (c.gui_mode != DXP_MODE || !m.game_running || m.game_ended || n < 1 || n > c.history.history_end) {
        answer.answer = DXP_REFUSED;
        window_line(c, "Take-back to move " + std::to_string(b.move_number) + " refused: not in this game.");
        send(m, c, answer);
        return;
    }
    // The search must stop before the history moves back, or it would go on with a position that
    // is no longer in the game.
    stop_running_search(c);
    move_in_game_history(c, n);
    c.history.history_end = n;  // the moves taken back are no longer part of the game
    // The clock's count of engine moves must go back too, as the move limit is checked against it.
    // In a game White began, going back to Black's move 10 is entry 20: an engine with White has
    // made 20 / 2 = 10 moves, one with Black 19 / 2 = 9.
    c.clock.moves.store((m.engine_colour == BLACK ? n - 1 : n) / 2);
    refresh_game_window(c);
    redraw_board(c);
    if (c.side_to_move == m.engine_colour) start_search(c);
    answer.answer = DXP_ACCEPTED;
    send(m, c, answer);
}

// Ends the match state without a result: the interrupted game is neither counted nor written to
// the games file. The search is stopped first, and the callback comes last, when mode, flags and
// connection state are all reset.
void on_connection_lost(MatchManager &m, Controller &c) {
    stop_running_search(c);
    set_gui_mode(c, NORMAL_MODE);
    m.counters.follower = 1;
    m.initiator = false;
    m.game_running = false;
    c.view->status_bar("DXP_CONNECTIONLOST");
    window_line(c, language_text(167));
    m.connection->state.store(DXP_STATE_NONE);
    // A listener takes part only while its server switch is on.
    if (m.listener && m.listener->server_switch.load()) dxp_connection_lost(*m.listener);
    if (m.on_connection_lost) m.on_connection_lost();
}

}  // namespace

// Turns a move number and colour into a history entry, counting from 1. When White began, White's
// move 1 is entry 1, Black's move 1 entry 2 and White's move 2 entry 3. When Black began, Black's
// move 1 is entry 1 and White's move 2 is entry 2; White's move 1 then gives 0, which on_take_back
// refuses.
int takeback_entry(int move_number, int colour, int first_side) {
    if (colour == WHITE) return first_side == WHITE ? 2 * move_number - 1 : 2 * move_number - 2;
    return first_side == WHITE ? 2 * move_number : 2 * move_number - 1;
}

int match_opening_count(const MatchManager &m) { return static_cast<int>(openings(m).size()); }

// Each opening is played with both colours: 79 openings with repeat 1 make 158 games.
int match_total_games(const MatchManager &m) { return m.setup.repeat * 2 * match_opening_count(m); }

std::string match_title(const MatchManager &m) {
    std::string line = match_stats_line(m.our_name, m.opponent_name, m.counters);
    // The line is built for the statistics file and ends in a line feed, which a title must not
    // have.
    line.pop_back();
    return line;
}

// The stored functions hold references to m and c, so both must outlive the hooks and must not be
// moved. The connection is reached through a pointer at the time of the call, so it has to be set
// before any hook that uses it runs.
void attach_match_manager(MatchManager &m, Controller &c) {
    if (m.our_name.empty()) m.our_name = app_folders().short_name;
    c.match.on_event = [&m](Controller &ctl, int event) { match_handle_event(m, ctl, event); };
    c.match.after_search = [&m](Controller &ctl, const EngineMove &move, int verdict) {
        return match_after_search(m, ctl, move, verdict);
    };
    c.match.title = [&m] { return match_title(m); };
    c.match.follower = [&m] { return m.counters.follower != 0; };
    c.match.send_info_line = [&m, &c](const std::string &line) { match_send_info_line(m, c, line); };
    c.match.commands.start_match_autoconnect = [&m, &c] { start_match_autoconnect(m, c); };
    c.match.commands.start_match = [&m, &c] {
        // Without a connection this command does nothing; start_match_autoconnect is the one that
        // opens a connection first.
        if (dxp_connected(*m.connection)) start_match(m, c, match_setup_from_settings(), false);
    };
    c.match.commands.wait_for_connection = [&m] {
        if (m.listener) dxp_wait_for_connection(*m.listener);
    };
    c.match.commands.terminate_connection = [&m, &c] {
        // With a listener the end goes through it; without one the connection is closed directly.
        // The flags are cleared in both cases, so no later message is taken as part of the old
        // game.
        if (m.listener) dxp_terminate(*m.listener);
        else dxp_close(*m.connection);
        m.connection->state.store(DXP_STATE_NONE);
        m.initiator = false;
        m.game_running = false;
        if (c.gui_mode == DXP_MODE) set_gui_mode(c, NORMAL_MODE);
    };
}

// Begins a match as initiator and returns false only when a PDN source gives no usable start
// positions. That check comes before the settings, the mode and the counters are changed. A true
// return means the set-up was accepted, even if no game was left to play.
bool start_match(MatchManager &m, Controller &c, const MatchSetup &setup, bool resume) {
    m.setup = setup;
    m.setup.repeat = std::max(1, setup.repeat);
    if (setup.source == MATCH_SOURCE_PDN) {
        std::string error;
        if (!read_start_positions(setup.start_file, m.start_positions, error)) {
            c.view->message_box(error, "", MessageKind::WARNING);
            return false;
        }
        if (m.start_positions.empty()) {
            c.view->message_box("No start positions in " + setup.start_file, "", MessageKind::WARNING);
            return false;
        }
    }
    // The choices are stored so that match_setup_from_settings can build the same match again
    // later.
    app_settings().match_start_positions = static_cast<std::uint8_t>(setup.source);
    set_text_field(app_settings2().start_positions_file, setup.start_file);
    app_settings2().match_repeat_count = m.setup.repeat;
    set_gui_mode(c, DXP_MODE);
    apply_time_control(m.setup, c);
    // This clears the follower flag too, which an earlier game as follower or a lost connection
    // may have set.
    reset_match_counters(m.counters);
    MatchStats stats;
    // Old counts are taken over only if they leave games to play; a PDN match takes them at any
    // total. With 5 games recorded the next is game number 5 counted from 0: opening entry 5 / 2 =
    // 2, with the engine playing Black.
    if (resume && read_match_stats(match_stats_path(), stats) && stats.total() > 0 &&
        (stats.total() < match_total_games(m) || setup.source == MATCH_SOURCE_PDN)) {
        m.counters.games_played = stats.total();
        m.counters.wins = stats.wins;
        m.counters.losses = stats.losses;
        m.counters.draws = stats.draws;
        m.counters.unknowns = stats.unknowns;
    }
    m.initiator = true;
    m.complete = false;
    clock_reset(c.clock);
    if (choose_opening(m, c)) send_game_request(m, c);
    else finish_match(m, c);
    return true;
}

MatchSetup match_setup_from_settings() {
    const Settings &s = app_settings();
    const Settings2 &s2 = app_settings2();
    MatchSetup setup;
    setup.source = s.match_start_positions;
    setup.start_file = s2.start_positions_file;
    // A stored count of 0 or less is read as one round.
    setup.repeat = std::max(1, static_cast<int>(s2.match_repeat_count));
    setup.incremental = s2.match_incremental_time != 0;
    setup.initial_seconds = s2.initial_seconds;
    setup.increment_seconds = s2.increment_seconds;
    setup.minutes = s.clock_minutes;
    setup.moves = s.clock_moves;
    return setup;
}

bool connect_to_stored_host(MatchManager &m, Controller &c) {
    const std::string host = app_settings().dxp_host;
    window_line(c, language_text(155) + " " + host);
    // On failure the mode goes back to normal before the message box appears, and the caller must
    // not start a match.
    if (!dxp_open(*m.connection, host)) {
        window_line(c, language_text(157));
        set_gui_mode(c, NORMAL_MODE);
        c.view->message_box(language_text(158), language_text(159), MessageKind::ERROR);
        return false;
    }
    // The state is marked only after the connection has opened.
    m.connection->state.store(DXP_STATE_CONNECTED);
    window_line(c, language_text(156));
    return true;
}

bool start_match_autoconnect(MatchManager &m, Controller &c) {
    if (!connect_to_stored_host(m, c)) return false;
    return start_match(m, c, match_setup_from_settings(), false);
}

void match_handle_event(MatchManager &m, Controller &c, int event) {
    if (event == DXP_CONNECTION_LOST) {
        on_connection_lost(m, c);
        return;
    }
    DxpMessage message;
    // At most one message is taken per call. An event may come without a complete message, and
    // then nothing happens.
    const DxpReceived got = dxp_parse_message(*m.connection, message);
    if (got == DXP_NO_MESSAGE) return;
    if (got == DXP_MALFORMED) {
        // After an unreadable message the two programs may no longer agree on the position, so a
        // running game is ended as unknown.
        end_game_unknown(m, c, "Malformed DamExchange message received: game ended as unknown.");
        return;
    }
    switch (message.kind) {
    case DXP_GAMEREQ:
    case DXP_GAMEREQ_FISCHER: on_game_request(m, c, message); break;
    case DXP_GAMEACC: on_game_accept(m, c, message); break;
    case DXP_MOVE: on_move(m, c, message); break;
    case DXP_GAMEEND: on_game_end(m, c, message); break;
    case DXP_BACKREQ: on_take_back(m, c, message); break;
    default: window_message(c, message); break;  // chat, take-back answers
    }
}

// Called with the move the engine has found. Returns false when the move was sent and the game
// goes on, and true when no move was sent, because the game is over or is ended here.
bool match_after_search(MatchManager &m, Controller &c, const EngineMove &move, int verdict) {
    if (!m.game_running || m.game_ended) return true;
    // When the clock's count of moves reaches this limit, even a verdict to play on falls through
    // to the default case below, and the game ends as unknown.
    const int limit = m.setup.incremental ? INCREMENTAL_MOVE_LIMIT : m.setup.moves;
    if (verdict == VERDICT_PLAY_ON && c.clock.moves.load() < limit) {
        DxpMessage mv;
        mv.kind = DXP_MOVE;
        mv.move_time = 0;
        mv.origin = static_cast<std::int16_t>(move.origin + 1);
        mv.destination = static_cast<std::int16_t>(move.destination + 1);
        // The count is capped to the size of the message's array; the loop below relies on it.
        // Squares go out as 1 to 50.
        mv.captured_count = static_cast<std::int16_t>(std::min<std::size_t>(move.captured.size(), DXP_MAX_CAPTURES));
        for (int k = 0; k < mv.captured_count; ++k) mv.captured[k] = static_cast<std::int16_t>(move.captured[k] + 1);
        dxp_send_message(*m.connection, mv);
        // Stamped right after sending, as the opponent's thinking time begins here; charge_user
        // settles it when the reply arrives.
        c.clock.user_stamp.store(controller_now());
        window_message(c, mv);
        if (c.draw_count > 0) c.view->dxp_append("draws: " + std::to_string(c.draw_count) + "\n");
        return false;
    }
    switch (verdict) {
    // In each case the counter is raised before claim, which writes the statistics file with the
    // new total.
    case VERDICT_DRAW:
        ++m.counters.draws;
        claim(m, c, DXP_END_DRAW, "DXP_GAMEEND sent, DRAW claimed.", "1-1");
        break;
    case VERDICT_WIN:
        ++m.counters.wins;
        claim(m, c, DXP_END_SENDER_WINS, "DXP_GAMEEND sent, WIN claimed.", win_text(m.engine_colour));
        break;
    case VERDICT_LOSS:
        ++m.counters.losses;
        // The engine resigns here, so the winner is the opponent's colour; an engine playing White
        // gives "0-2".
        claim(m, c, DXP_END_SENDER_LOSES, "DXP_GAMEEND sent, LOSS claimed.", win_text(opponent_colour(m)));
        break;
    default:
        ++m.counters.unknowns;
        claim(m, c, DXP_END_UNKNOWN, "DXP_GAMEEND sent, unknown result.", "*");
        break;
    }
    return true;
}

void match_send_info_line(MatchManager &m, Controller &c, const std::string &line) {
    DxpMessage chat;
    chat.kind = DXP_CHAT;
    // A longer line is cut to what a chat message can carry; the rest is not sent.
    chat.text = line.substr(0, DXP_CHAT_LENGTH);
    send(m, c, chat);
}
