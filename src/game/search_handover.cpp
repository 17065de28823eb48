// Handing searches to the search thread: normal searches, ponder searches and
// the turn of a ponder search into the engine's real search.

#include "app/settings_store.h"
#include "game/controller.h"
#include "game/repetition_history.h"
#include "game/search_thread.h"

namespace {

constexpr int IDLE_WAIT_MS = 10000;

// The search thread still reads the request for a moment after it has
// cleared `searching`; the request is rewritten only once it waits again.
void wait_until_request_is_free() {
    if (!search_running()) wait_search_idle(IDLE_WAIT_MS);
}

// The time is in the request; the rest of the hand-over. A ponder request
// has the search thread predict the reply to ponder on first.
void dispatch(Controller &c, const Position &p, int side, bool predict_first = false) {
    SearchRequest &r = search_request();
    r.history = repetition_history(c.history);
    r.position = p;
    r.side = side;
    r.mode = c.gui_mode;
    r.pondering = c.pondering;
    r.predict_first = predict_first;
    r.predict = c.predict;
    c.operator_seconds.store(app_settings().operator_seconds);
    c.search_started_ms = controller_now();
    c.last_info_line.clear();
    ++c.searches_started;
    post_search_request();
}

double fixed_or_clock_time(Controller &c) {
    if (app_settings().game_clock_mode)
        return time_for_move_from_clock(c.clock, app_settings(), app_settings2(), total_pieces(c.current_position));
    return app_settings().seconds_per_move;
}

}  // namespace

void wait_for_search_thread() { wait_search_idle(IDLE_WAIT_MS); }

void stop_search_and_wait(Controller &c, bool discard) {
    search_request().stop.store(1);
    if (discard) c.this_search_aborted = 1;
    wait_for_search_thread();
}

void start_search(Controller &c) {
    c.pondering = 0;
    c.ponder_result_ready = 0;
    c.this_search_aborted = 0;
    c.ponder_hit = 0;
    wait_until_request_is_free();
    SearchRequest &r = search_request();
    const std::int64_t now = controller_now();
    switch (c.gui_mode) {
    case TWO_PLAYERS_MODE:
        c.view->message_box("start_search() called in TWO_PLAYERS_MODE", "Error", MessageKind::ERROR);
        return;
    case SETUP_MODE:
        c.view->message_box("start_search() called in SETUP_MODE", "Error", MessageKind::ERROR);
        return;
    case NORMAL_MODE:
        c.clock.engine_colour.store(c.side_to_move);
        r.time_per_move = fixed_or_clock_time(c);
        clear_search_finished();
        dispatch(c, c.current_position, c.side_to_move);
        charge_user(c.clock, now);
        if (clock_start(c.clock, c.gui_mode, true, now)) refresh_clock_menu(c);
        return;
    case DXP_MODE:
        r.time_per_move = time_for_move_from_clock(c.clock, app_settings(), app_settings2(),
                                                   total_pieces(c.current_position));
        if (clock_start(c.clock, c.gui_mode, true, now)) refresh_clock_menu(c);
        dispatch(c, c.current_position, c.side_to_move);
        return;
    default:
        if (c.gui_mode < 0 || c.gui_mode > ANALYZE_PDN_ALLSCORES_MODE) {
            c.view->message_box("start_search() called and gui_mode is undefined", "Error", MessageKind::ERROR);
            return;
        }
        r.time_per_move = app_settings().seconds_per_move;
        dispatch(c, c.current_position, c.side_to_move);
        return;
    }
}

// The search thread predicts the opponent's reply and ponders on the
// position after it; the interface learns the prediction from the request.
void start_ponder_search(Controller &c) {
    if (!app_settings().pondering || (c.gui_mode != NORMAL_MODE && c.gui_mode != DXP_MODE)) return;
    wait_until_request_is_free();
    c.ponder_result_ready = 0;
    c.pondering = 1;
    search_request().time_per_move = fixed_or_clock_time(c);
    dispatch(c, c.current_position, c.side_to_move, true);
}

void change_ponder_to_normal_search(Controller &c) {
    c.pondering = 0;
    c.ponder_result_ready = 0;
    if (c.gui_mode != NORMAL_MODE && c.gui_mode != DXP_MODE) return;
    const std::int64_t now = controller_now();
    if (c.gui_mode == NORMAL_MODE) c.clock.engine_colour.store(c.side_to_move);
    // The search thread neither stamps nor charges a search that began as a
    // ponder search: the clock is charged when its result is taken.
    c.ponder_hit = 1;
    stamp_engine(c.clock, now);
    c.search_started_ms = now;
    if (clock_start(c.clock, c.gui_mode, true, now)) refresh_clock_menu(c);
}
