// Handing searches to the engine: normal searches, ponder searches and the
// turn of a ponder search into the engine's real search.

#include "app/builtin_texts.h"
#include "app/settings_store.h"
#include "game/controller.h"
#include "game/repetition_history.h"
#include "game/text_format.h"

namespace {

constexpr int IDLE_WAIT_MS = 10000;

// The engine that answers: the analyser in the analysis modes, else the
// player of the side to move, or of the side that just moved when pondering.
EngineInterface *engine_for(const Controller &c, bool analysing, bool ponder) {
    if (analysing) return c.analyser;
    return c.players[ponder ? c.side_to_move ^ 1 : c.side_to_move];
}

// The hand-over of a question with its time per move. A ponder question
// has the engine predict the reply to ponder on first.
void dispatch(Controller &c, double time_per_move, bool ponder = false) {
    EngineQuestion q;
    q.position = c.current_position;
    q.side = static_cast<Colour>(c.side_to_move);
    q.history = repetition_history(c.history);
    q.time_per_move = time_per_move;
    q.depth = c.fixed_depth;
    q.flags = flags_for_mode(c.gui_mode, time_per_move);
    q.ponder = ponder;
    q.predict = c.predict;
    q.databases = c.databases;
    c.operator_seconds.store(app_settings().operator_seconds);
    c.search_started_ms = controller_now();
    c.last_info_line.clear();
    ++c.searches_started;
    const bool analysing = c.gui_mode == ANALYSIS_MODE || c.gui_mode == ANALYSIS_ALLSCORES_MODE ||
                           is_analysis_run_mode(c.gui_mode);
    c.phase.phase = ponder      ? SearchPhase::PONDERING
                    : analysing ? SearchPhase::ANALYSING
                                : SearchPhase::THINKING;
    // An engine without a search thread (its creation failed at start-up,
    // which was reported then) leaves the game as it is; so does an engine
    // of another program that failed before, which the user is told.
    EngineInterface *engine = engine_for(c, analysing, ponder);
    if (c.search.post(q, engine)) return;
    c.phase.phase = SearchPhase::IDLE;
    if (engine && !ponder) {
        if (c.gui_mode != NORMAL_MODE) set_gui_mode(c, NORMAL_MODE);
        c.view->message_box(format_text(TEXT_ENGINE_NOT_RUNNING, engine->name().c_str()), "Error", MessageKind::ERROR);
    }
}

// Autoplay on the game clock: each side's engine on that side's time.
void dispatch_autoplay(Controller &c, std::int64_t now) {
    if (!app_settings().game_clock_mode) {
        dispatch(c, app_settings().seconds_per_move);
        return;
    }
    c.clock.engine_colour.store(c.side_to_move);
    if (clock_start(c.clock, c.gui_mode, true, now)) refresh_clock_menu(c);
    dispatch(c, time_for_move_from_clock(c.clock, app_settings(), app_settings2(), total_pieces(c.current_position)));
}

double fixed_or_clock_time(Controller &c) {
    if (app_settings().game_clock_mode)
        return time_for_move_from_clock(c.clock, app_settings(), app_settings2(), total_pieces(c.current_position));
    return app_settings().seconds_per_move;
}

}  // namespace

void wait_for_search(Controller &c) { c.search.wait_idle(IDLE_WAIT_MS); }

void stop_search_and_wait(Controller &c, bool discard) {
    c.search.stop();
    if (discard) c.phase.discard = true;
    wait_for_search(c);
}

void start_search(Controller &c) {
    c.phase = SearchPhaseState{};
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
        c.search.clear_finished();
        dispatch(c, fixed_or_clock_time(c));
        charge_user(c.clock, now);
        if (clock_start(c.clock, c.gui_mode, true, now)) refresh_clock_menu(c);
        return;
    case DXP_MODE:
        if (clock_start(c.clock, c.gui_mode, true, now)) refresh_clock_menu(c);
        dispatch(c, c.match.time_factor * time_for_move_from_clock(c.clock, app_settings(), app_settings2(),
                                                                   total_pieces(c.current_position)));
        return;
    case AUTOPLAY_MODE: dispatch_autoplay(c, now); return;
    default:
        if (c.gui_mode < 0 || c.gui_mode > ANALYZE_PDN_ALLSCORES_MODE) {
            c.view->message_box("start_search() called and gui_mode is undefined", "Error", MessageKind::ERROR);
            return;
        }
        dispatch(c, app_settings().seconds_per_move);
        return;
    }
}

// The engine predicts the opponent's reply and ponders on the position
// after it; the interface learns the prediction from its callback.
void start_ponder_search(Controller &c) {
    if (!app_settings().pondering || (c.gui_mode != NORMAL_MODE && c.gui_mode != DXP_MODE)) return;
    // An engine of another program ponders only when it says it can.
    if (const EngineInterface *other = engine_for(c, false, true); other && !other->can_ponder()) return;
    dispatch(c, fixed_or_clock_time(c), true);
}

void change_ponder_to_normal_search(Controller &c) {
    c.phase.phase = SearchPhase::THINKING;
    if (c.gui_mode != NORMAL_MODE && c.gui_mode != DXP_MODE) return;
    const std::int64_t now = controller_now();
    if (c.gui_mode == NORMAL_MODE) c.clock.engine_colour.store(c.side_to_move);
    // The clock is neither stamped nor charged on the engine's thread for a
    // search that began as a ponder search: it is charged when its result
    // is taken.
    c.phase.after_ponder_hit = true;
    c.search.ponder_hit();
    stamp_engine(c.clock, now);
    c.search_started_ms = now;
    if (clock_start(c.clock, c.gui_mode, true, now)) refresh_clock_menu(c);
}
