#pragma once
// The game controller: the game on the board, its history and mode, and the
// hand-over of searches to its engine, which searches on its own thread. It runs on one thread
// (the controller's thread: the desktop's user-interface thread, or the main
// thread of a headless program). Other threads reach it only through
// `events` (GuiEventQueue). It shows things only through its GuiView.
//
// Driving it:
//   controller_init(c, view, engine)   once
//   controller_tick(c)         every 50 ms: drains the event queue, polls the
//                              search and runs search_done
//   commands (gui/commands.h)  menu, toolbar, CLI and tests
//   commit_user_move(c, p)     a move entered on the board
//   controller_shutdown(c)     before the controller goes away
//
// Seams for the DamExchange match manager (`c.match`):
//   - its event handler runs on this thread: connect the connection's event
//     sink to dxp_event_sink(c), which queues every event for match.on_event;
//   - to play a received move: charge_user(c.clock, controller_now()), match
//     it to one legal move of c.current_position, then
//     apply_opponent_move(c, move), which plays it, records it and then turns
//     a ponder search on this very position into the real search, uses a
//     finished ponder result, or starts a new search (start_search);
//   - to throw a running search away (game request, game end, take-back):
//     stop_search_and_wait(c, true); take-back then move_in_game_history and
//     c.clock.moves;
//   - it starts searches with set_gui_mode(c, DXP_MODE) and start_search(c),
//     resets the board with reset_history / new_game / set_side_to_move;
//   - after every search in DXP_MODE search_done calls match.after_search
//     with the engine's move already played (EngineMove: origin, destination,
//     list index, captured squares in jump order) and its verdict; c.draw_count
//     holds the adjudication's draw counter; its answer (game ended) decides
//     whether a ponder search follows;
//   - match.title gives the window title in DXP_MODE, match.follower the
//     role shown in the status window, match.send_info_line sends the engine's
//     information lines as chat while it searches (the "-s" switch,
//     match.server_switch);
//   - the DamExchange menu commands call match.commands (commands.h).
//
// Seams for the analysis runs (`c.analysis`):
//   - prepare_for_run (commands.h) is their common start; they set an
//     analysis mode with set_gui_mode, fill the history
//     (reset_history / addto_game_history) and call start_search;
//   - after every search in modes 7 to 10 search_done calls analysis.step,
//     which reads c.search (text, score, best move) and usually starts
//     the next search; an exception it throws is shown with caption "Error"
//     and ends the run in NORMAL_MODE;
//   - c.searches_started and c.searches_done count the hand-overs.

#include <cstdint>
#include <functional>
#include <string>

#include "app/settings.h"
#include "board/position.h"
#include "game/click_list.h"
#include "board/move_geometry.h"
#include "game/event_queue.h"
#include "game/game_clock.h"
#include "game/game_info.h"
#include "game/gui_mode.h"
#include "game/gui_view.h"
#include "game/score_track.h"
#include "game/search_phase.h"
#include "game/search_session.h"
#include "pdn/history_entry.h"

struct Controller;
class DatabaseStartup;

// What the DamExchange layer gives the controller and its commands.
struct MatchCommands {
    std::function<void()> wait_for_connection;      // CMD_WAIT_FOR_DXP
    std::function<void()> make_connection;          // CMD_MAKE_DXP_CONNECTION (the dialog, then connect)
    std::function<void()> terminate_connection;     // CMD_TERMINATE_CONNECTION
    std::function<void()> start_match;              // CMD_START_MATCH
    std::function<void()> start_match_autoconnect;  // CMD_START_MATCH_AUTOCONNECT
    std::function<void()> update_menu_items;        // the DamExchange items by connection state
};

struct MatchHooks {
    std::function<void(Controller &, int event)> on_event;
    // DXP_MODE: the engine has moved; true when the game ended.
    std::function<bool(Controller &, const EngineMove &, int verdict)> after_search;
    std::function<std::string()> title;
    std::function<bool()> follower;
    std::function<void(const std::string &line)> send_info_line;
    bool server_switch = false;  // "-s"
    // The share of its planned time per move the engine uses in DamExchange
    // games: below 1 it plays at a handicap (both sides get one time control).
    double time_factor = 1.0;
    MatchCommands commands;
};

struct AnalysisHooks {
    std::function<void(Controller &)> step;
    std::function<void(Controller &, int command)> start;  // the four Analyze commands
    std::function<void()> clear_games;                     // "Load..." empties the run's game list
};

struct Controller {
    GuiView *view = nullptr;
    int gui_mode = NORMAL_MODE;
    Position current_position;
    int side_to_move = WHITE;
    GameHistory history;
    ScoreTrack scores;  // the engine's score of each history entry it searched
    ClickList clicks;
    GameInfo info;
    GameClock clock;

    // The searches of the engine and the phase they are in.
    SearchSession search;
    SearchPhaseState phase;
    int verdict = VERDICT_PLAY_ON;
    int draw_count = 0;
    std::atomic<int> operator_seconds{0};  // for the search thread's clock charge

    // Polling.
    int ticks = 0;
    std::int64_t search_started_ms = 0;
    std::string last_info_line, last_status_window, last_ponder_window;
    int searches_started = 0, searches_done = 0;

    // The built-in engine; null before start-up.
    Engine *engine = nullptr;
    // Engines of other programs: the one that plays each side (indexed by
    // Colour) and the one that analyses; null: the built-in engine. Their
    // owner changes them while no search runs, and before one goes away
    // (or after controller_shutdown) hands it to search.forget. A fault of
    // one ends its search with a failure, which stops the game (see
    // search_done).
    EngineInterface *players[2] = {nullptr, nullptr};
    EngineInterface *analyser = nullptr;
    // Every search stops after this depth; 0: by time alone.
    int fixed_depth = 0;
    // The databases its owner opened for the engine; none when null.
    DatabaseStartup *databases = nullptr;
    // The database settings the engine's databases follow: those handed
    // over at start-up, by the database dialog or by a reset.
    Settings engine_database_settings{};
    // The opponent's predicted reply, asked on the engine's thread; the
    // engine's own prediction when empty.
    ReplyPredictor predict;

    MatchHooks match;
    AnalysisHooks analysis;
    GuiEventQueue events;
};

void controller_init(Controller &c, GuiView &view, Engine &engine);
// Hands the settings to the engine as at start-up: the search threads, the
// hash table size, the book mode, and the databases (opened anew at the
// engine's next request when their settings changed).
void hand_settings_to_engine(Controller &c);
// Stops a running search and unhooks the engine from this controller.
void controller_shutdown(Controller &c);
// The 50 ms timer: drains the events, polls the search, every fifth tick
// refreshes the status, ponder and clock windows.
void controller_tick(Controller &c);
// A function the DamExchange connection can call from its threads.
std::function<void(int)> dxp_event_sink(Controller &c);

void set_gui_mode(Controller &c, int mode);
void set_side_to_move(Controller &c, int side);
void reset_history(Controller &c, const Position &p, int side);
void addto_game_history(Controller &c, const Position &p, int side, int starts_from_setup);
// n is 1-based; returns 1 and changes nothing outside 1..history_end.
int move_in_game_history(Controller &c, int n);
// Records the engine's score of history entry `entry` (0-based) and tells the view.
void record_engine_score(Controller &c, int entry, int score);
void new_game(Controller &c);

void refresh_game_window(Controller &c);
void redraw_board(Controller &c);
void refresh_periodic_windows(Controller &c);
void refresh_title(Controller &c);
void refresh_mode_menu(Controller &c);
void refresh_clock_menu(Controller &c);
void refresh_analysis_items(Controller &c);

// True while a search that is no ponder search runs.
bool engine_thinking(const Controller &c);
// The running or last search is a ponder search.
inline bool pondering(const Controller &c) { return is_ponder_phase(c.phase.phase); }
// A finished ponder search's answer waits for the opponent's move.
inline bool ponder_result_ready(const Controller &c) { return c.phase.phase == SearchPhase::PONDER_READY; }
// Forgets a ready ponder answer (a new game, another mode).
void forget_ponder_result(Controller &c);
std::int64_t controller_now();

void start_search(Controller &c);
void search_done(Controller &c);
void start_ponder_search(Controller &c);
void change_ponder_to_normal_search(Controller &c);
void commit_user_move(Controller &c, const Position &p);
// A move of the opponent received by the DamExchange layer, already matched
// to a legal move: plays it and lets the engine answer.
void apply_opponent_move(Controller &c, const Move &move);
int controller_adjudicate(Controller &c, const Position &p, int side, int score, int reliable);
void stop_search_and_wait(Controller &c, bool discard);
// Waits at most 10 seconds for the search to be over.
void wait_for_search(Controller &c);
int total_pieces(const Position &p);
