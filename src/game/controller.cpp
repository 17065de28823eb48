/*
 * Keeps the game on the board, its history and mode in one Controller and shows every change
 * through the view. controller_init hooks the search session to the controller, after which
 * controller_tick does the regular work: it drains the events queued by other threads, then polls
 * the search and hands a finished one to search_done. Mode changes, history edits and new games go
 * through the setters here, which also refresh the menus, title or windows that depend on them.
 * controller_shutdown undoes the hooks and must run before the controller goes away.
 */
#include "game/controller.h"

#include <algorithm>

#include "app/builtin_texts.h"
#include "app/command_ids.h"
#include "app/folders.h"
#include "app/languages.h"
#include "app/settings_store.h"
#include "board/move_text.h"
#include "egdb/egdb_driver.h"
#include "platform/monotonic_clock.h"
#include "search/engine.h"
#include "game/database_form.h"
#include "game/database_startup.h"
#include "game/game_window_text.h"
#include "game/text_format.h"

namespace {

constexpr int ANALYSIS_COMMANDS[] = {CMD_ANALYZE_GAME, CMD_ANALYZE_PDN, CMD_CANCEL_ANALYZE, CMD_ANALYZE_GAME_ALLSCORES,
                                      CMD_ANALYZE_PDN_ALLSCORES};

struct ModeCheck {
    int command, mode;
};
// A mode without a row here, such as DXP_MODE, leaves all six items unchecked.
constexpr ModeCheck MODE_CHECKS[] = {{CMD_NORMAL, NORMAL_MODE},
                                     {CMD_ANALYSIS, ANALYSIS_MODE},
                                     {CMD_ANALYSIS_ALLSCORES, ANALYSIS_ALLSCORES_MODE},
                                     {CMD_TWO_PLAYERS, TWO_PLAYERS_MODE},
                                     {CMD_AUTOPLAY, AUTOPLAY_MODE},
                                     {CMD_SETUP_MODE, SETUP_MODE}};

}  // namespace

// Cancel is the inverse of the other four: enabled only during an analysis run, when the starting
// commands are off. Setup and DXP mode disable all five.
void refresh_analysis_items(Controller &c) {
    for (int command : ANALYSIS_COMMANDS) {
        bool enabled;
        if (c.gui_mode == SETUP_MODE || c.gui_mode == DXP_MODE) enabled = false;
        else if (is_analysis_run_mode(c.gui_mode)) enabled = command == CMD_CANCEL_ANALYZE;
        else enabled = command != CMD_CANCEL_ANALYZE;
        c.view->enable_menu_item(command, enabled);
    }
}

namespace {

// The setting is tested before the engine's status, so switched-off databases are reported as such
// whatever the engine says. An engine that is still null counts as not started.
std::string database_state_text(const Controller &c) {
    if (!app_settings().wld_enable) return language_text(188);
    const int status = c.engine ? c.engine->database_status() : DB_STATUS_NOT_STARTED;
    switch (status) {
    case DB_STATUS_NOT_STARTED: return language_text(191);
    case DB_STATUS_INITIALISING: {
        const std::string wait = c.databases ? c.databases->status_text() : "";
        return wait.empty() ? language_text(190) : wait;
    }
    case DB_STATUS_READY:
    case DB_STATUS_IN_USE: {
        const std::string note = c.databases ? c.databases->published_note() : "";
        return note.empty() ? language_text(189) : note;
    }
    case DB_STATUS_DISABLED: return language_text(192);
    case DB_STATUS_FAILED: return language_text(193);
    default: return "Unknown";
    }
}

std::string status_window_text(const Controller &c) {
    const bool follower = c.match.follower && c.match.follower();
    const int id = mode_text_id(c.gui_mode, follower);
    const std::string mode = id ? language_text(id) : "Unknown";
    return language_text(206) + ": " + database_state_text(c) + "\r\n" + language_text(207) + ": " + mode + "\r\n";
}

// While the ponder search runs, only the predicted reply is shown, read as the move from the
// current position to the predicted one. Once the answer is ready, a.root is the position after
// that reply and a.best the one after the engine's own move, so both moves can be named. In other
// phases, or without a prediction, the text is empty.
std::string ponder_window_text(const Controller &c) {
    if (!app_settings().pondering) return "";
    const EngineAnswer &a = c.search.answer();
    char predicted[32], answer[32];
    std::string text;
    Position target;
    if (c.search.running() && c.phase.phase == SearchPhase::PONDERING) {
        if (!c.search.predicted(&target)) return "";
        text = language_text(208) + " " + move_text(c.current_position, target, predicted) + "\r\n";
    } else if (ponder_result_ready(c)) {
        text = language_text(209) + " " + move_text(c.current_position, a.root, predicted) + "\r\n" +
               language_text(210) + " " + move_text(a.root, a.best, answer) + "\r\n";
    }
    if (text.empty()) return text;
    // Heading and search text share 216 characters: a 60-character heading leaves 156 for the
    // search. The comparison comes first because the unsigned subtraction would wrap for a longer
    // heading.
    const std::size_t room = text.size() < 216 ? 216 - text.size() : 0;
    return text + c.search.text().substr(0, room) + "\r\n";
}

// Analysis mode: the evaluation graph follows the running search's score
// of the position on display.
void show_running_score(Controller &c) {
    int score = 0;
    if (c.gui_mode != ANALYSIS_MODE || !c.search.running_score(&score)) return;
    // history_pos is 1-based and the scores are 0-based: at history_pos 1 the score belongs to
    // entry 0.
    const int entry = c.history.history_pos - 1;
    // This is polled on each tick, so an unchanged score is skipped to spare the view a redraw of
    // the graph.
    if (score_of(c.scores, entry) != score) record_engine_score(c, entry, score);
}

// A running ponder search matches neither branch and is left alone; a finished one still goes to
// search_done.
void poll_search(Controller &c) {
    const bool chat = c.gui_mode == DXP_MODE && c.match.server_switch && c.match.send_info_line;
    if (c.search.running() && !pondering(c)) {
        const std::string line = c.search.text();
        c.view->status_bar(line);
        show_running_score(c);
        // A line goes out as chat only once the search is 300 ms old, holds a value and differs
        // from the last one sent, so the opponent is not flooded on every poll.
        if (chat && controller_now() - c.search_started_ms >= 300 && line != c.last_info_line &&
            line.find("value=") != std::string::npos) {
            c.last_info_line = line;
            c.match.send_info_line(line);
        }
    } else if (!c.search.running() && c.search.finished()) {
        // The final line is sent before search_done, which may already start the next search.
        if (chat && !pondering(c)) c.match.send_info_line(c.search.text());
        search_done(c);
    }
}

}  // namespace

std::int64_t controller_now() { return now_ms(); }

bool engine_thinking(const Controller &c) { return c.search.running() && !pondering(c); }

void forget_ponder_result(Controller &c) {
    // Only a finished answer is dropped; a ponder search still running keeps its phase.
    if (ponder_result_ready(c)) c.phase.phase = SearchPhase::IDLE;
}

int total_pieces(const Position &p) { return bit_count(p.black | p.white); }

// The view is set first because new_game and set_gui_mode draw through it. The hooks hold a
// reference to c, so the controller must stay at the same address until controller_shutdown clears
// them.
void controller_init(Controller &c, GuiView &view, Engine &engine) {
    c.view = &view;
    c.engine = &engine;
    SearchSession &s = c.search;
    s.attach(&engine);
    // The picture change is queued rather than made at once, since the view belongs to the
    // controller's thread.
    s.toolbar = [&c](int image) {
        c.events.post([&c, image] { c.view->toolbar_picture(SEARCH_BUTTON, image); });
    };
    s.on_engine_start = [&c] {
        if (c.clock.running.load()) stamp_engine(c.clock, now_ms());
    };
    s.on_engine_charge = [&c](double seconds) {
        if (c.clock.running.load()) charge_engine(c.clock, seconds, c.operator_seconds.load());
    };
    // Without this a leftover finished flag would make the first tick call search_done.
    s.clear_finished();
    clock_reset(c.clock);
    new_game(c);
    set_gui_mode(c, NORMAL_MODE);
    refresh_clock_menu(c);
    redraw_board(c);
}

void hand_settings_to_engine(Controller &c) {
    const Settings &s = app_settings();
    if (!c.engine) return;
    c.engine->set_threads(s.search_threads);
    c.engine->set_hash_size(s.hash_mb);
    c.engine->set_book_mode(s.book_mode);
    if (!c.databases) return;
    // Threads, hash size and book mode are handed over on every call, the databases only when
    // their settings differ from those last handed over. A wld change takes precedence over an aux
    // change.
    const DatabaseChanges changes = database_changes(c.engine_database_settings, s);
    if (changes.wld) c.databases->request_reinit(true, s);
    else if (changes.aux) c.databases->request_reinit(false, s);
    c.engine_database_settings = s;
}

// The order matters: the search is stopped and the engine waited for before the hooks are cleared,
// so no callback runs while it is being replaced. The last drain handles events queued until then,
// while the view is still set.
void controller_shutdown(Controller &c) {
    stop_search_and_wait(c, true);
    // No callback of the engine may follow once the controller goes.
    c.search.stop();
    c.search.wait_engine();
    c.search.toolbar = nullptr;
    c.search.on_engine_start = nullptr;
    c.search.on_engine_charge = nullptr;
    c.search.attach(nullptr);
    c.predict = nullptr;
    c.search.clear_finished();
    c.events.drain();
}

void controller_tick(Controller &c) {
    c.events.drain();
    poll_search(c);
    // Five ticks of 50 ms refresh the windows about every 250 ms, first on the fifth tick.
    if (++c.ticks % 5 == 0) refresh_periodic_windows(c);
}

std::function<void(int)> dxp_event_sink(Controller &c) {
    return [&c](int event) {
        c.events.post([&c, event] {
            // The handler is looked up when the event runs, not when it is posted, so it may be
            // set or replaced in between.
            if (c.match.on_event) c.match.on_event(c, event);
        });
    };
}

void set_side_to_move(Controller &c, int side) {
    c.side_to_move = side;
    c.view->toolbar_picture(SIDE_TO_MOVE_BUTTON, side == WHITE ? IMAGE_WHITE_TO_MOVE : IMAGE_BLACK_TO_MOVE);
}

// Both entering and leaving setup restart the history from the board as it stands, as the earlier
// moves no longer lead to it. The old mode is needed for that test, so gui_mode is assigned
// afterwards and before the refreshes that read it. A ready ponder answer survives only a change
// to NORMAL_MODE.
void set_gui_mode(Controller &c, int mode) {
    if (mode == SETUP_MODE) {
        reset_history(c, c.current_position, c.side_to_move);
        refresh_game_window(c);
        c.view->status_bar(language_text(154));
        forget_ponder_result(c);
    } else {
        if (c.gui_mode == SETUP_MODE) {
            reset_history(c, c.current_position, c.side_to_move);
            refresh_game_window(c);
        }
        if (mode != NORMAL_MODE) forget_ponder_result(c);
    }
    c.gui_mode = mode;
    refresh_analysis_items(c);
    refresh_title(c);
    refresh_mode_menu(c);
}

void refresh_title(Controller &c) {
    if (c.gui_mode == DXP_MODE && c.match.title) c.view->window_title(c.match.title());
    else c.view->window_title(app_folders().program_title);
}

void refresh_mode_menu(Controller &c) {
    for (const ModeCheck &m : MODE_CHECKS) c.view->check_menu_item(m.command, c.gui_mode == m.mode);
}

void refresh_clock_menu(Controller &c) {
    const bool running = c.clock.running.load() != 0;
    c.view->enable_menu_item(CMD_CLOCK_START, !running);
    c.view->enable_menu_item(CMD_CLOCK_STOP, running);
}

void reset_history(Controller &c, const Position &p, int side) {
    HistoryEntry &e = c.history.entries[0];
    // Only the start position with White to move counts as a normal start; the same position with
    // Black to move is a setup.
    e.starts_from_setup = (side == WHITE && p == start_position()) ? 0 : 1;
    e.side_to_move = side;
    e.position = p;
    c.history.history_pos = c.history.history_end = 1;
    forget_scores_from(c.scores, 0);
    if (c.view) c.view->evaluation_changed();
}

// history_pos is both the number of entries up to the board and the index of the next one. With
// history_pos 3 and history_end 7, the new entry goes to index 3 and both become 4, which cuts off
// the old continuation and its scores. A full history is left unchanged. The board itself is the
// caller's to update.
void addto_game_history(Controller &c, const Position &p, int side, int starts_from_setup) {
    GameHistory &h = c.history;
    if (h.history_pos >= MAX_HISTORY) return;
    forget_scores_from(c.scores, h.history_pos);
    h.entries[h.history_pos] = HistoryEntry{starts_from_setup, side, p};
    h.history_end = ++h.history_pos;
}

void record_engine_score(Controller &c, int entry, int score) {
    record_score(c.scores, entry, score);
    if (c.view) c.view->evaluation_changed();
}

// history_end and the scores stay as they are, so the user can step forward again. The game window
// is not refreshed here.
int move_in_game_history(Controller &c, int n) {
    if (n < 1 || n > c.history.history_end) return 1;
    c.history.history_pos = n;
    const HistoryEntry &e = c.history.entries[n - 1];
    c.current_position = e.position;
    set_side_to_move(c, e.side_to_move);
    redraw_board(c);
    return 0;
}

// Neither the mode nor the clock is touched; controller_init resets the clock itself.
void new_game(Controller &c) {
    set_side_to_move(c, WHITE);
    c.current_position = start_position();
    reset_history(c, c.current_position, c.side_to_move);
    refresh_game_window(c);
    clear_game_info(c.info);
    c.info.date = today_text();
    // What the engines of other programs learned of the last game goes.
    EngineInterface *const engines[] = {c.players[WHITE], c.players[BLACK], c.analyser};
    // An engine may hold several of the three slots. The search covers only earlier slots, so one
    // that plays White and also analyses is told once, at its first slot; null slots are skipped.
    for (std::size_t i = 0; i < std::size(engines); ++i)
        if (engines[i] && std::find(engines, engines + i, engines[i]) == engines + i) engines[i]->new_game();
}

namespace {

// "White - Black" above the moves when an engine of another program plays
// a side; "" otherwise.
std::string players_header(const Controller &c) {
    if (!c.players[WHITE] && !c.players[BLACK]) return {};
    auto name = [&c](int side) {
        return c.players[side] ? c.players[side]->name() : std::string(language_text(TEXT_BUILTIN_ENGINE));
    };
    return name(WHITE) + " - " + name(BLACK) + "\n";
}

}  // namespace

void refresh_game_window(Controller &c) {
    const GameWindowText t = game_window_text(c.history, c.scores.marks);
    const std::string header = players_header(c);
    // The marks count from the start of t.text, so the header pushes them along: with a
    // 6-character header, 10 to 14 becomes 16 to 20. An empty mark is not moved.
    const std::size_t shift = t.mark_end > t.mark_begin ? header.size() : 0;
    c.view->game_window(header + t.text, t.mark_begin + shift, t.mark_end + shift);
}

void redraw_board(Controller &c) { c.view->redraw_board(c.current_position, c.side_to_move, c.clicks); }

// Status and ponder texts reach the view only when they differ from the last ones shown, while the
// clock is sent each time.
void refresh_periodic_windows(Controller &c) {
    const std::string status = status_window_text(c);
    if (status != c.last_status_window) {
        c.last_status_window = status;
        c.view->status_window(status);
    }
    if (c.gui_mode == NORMAL_MODE || c.gui_mode == AUTOPLAY_MODE || c.gui_mode == DXP_MODE) {
        const std::string ponder = ponder_window_text(c);
        if (ponder != c.last_ponder_window) {
            c.last_ponder_window = ponder;
            c.view->ponder_window(ponder);
        }
        c.view->clock_window(clock_text(c.clock, engine_thinking(c), controller_now()));
    } else if (!c.last_ponder_window.empty()) {
        // Clearing the remembered text makes this happen once per mode change, and lets the same
        // ponder text be shown again later.
        c.last_ponder_window.clear();
        c.view->ponder_window("");
    }
}
