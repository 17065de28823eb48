// Taking the engine's results: search_done, and the moves of the user and of
// the DamExchange opponent, which may meet a ponder search.

#include <exception>

#include "app/languages.h"
#include "app/settings_store.h"
#include "board/movegen.h"
#include "egdb/egdb_driver.h"
#include "game/adjudicate.h"
#include "game/controller.h"
#include "game/game_info.h"
#include "game/repetition_history.h"
#include "search/engine.h"

namespace {

// Whether the running ponder search is on `p` (false until the engine has
// predicted the reply).
bool ponder_target_is(const SearchSession &s, const Position &p) {
    Position target;
    return s.predicted(&target) && target == p;
}

// A ponder search that finished before its result was looked at becomes a
// ready ponder result.
void take_finished_ponder(Controller &c) {
    if (c.phase.phase == SearchPhase::PONDERING && !c.search.running() && c.search.finished()) search_done(c);
}

void charge_ponder_hit(Controller &c) {
    if (!c.phase.after_ponder_hit) return;
    c.phase.after_ponder_hit = false;
    const std::int64_t now = controller_now();
    if (c.clock.running.load())
        charge_engine(c.clock, static_cast<double>(now - c.clock.engine_stamp.load()) / 1000.0,
                      c.operator_seconds.load());
    c.view->toolbar_picture(SEARCH_BUTTON, IMAGE_IDLE);
}

void run_analysis_step(Controller &c) {
    if (!c.analysis.step) return;
    try {
        c.analysis.step(c);
    } catch (const std::exception &e) {
        c.view->message_box(e.what(), "Error", MessageKind::ERROR);
        set_gui_mode(c, NORMAL_MODE);
    }
}

void continue_autoplay(Controller &c) {
    MoveList moves;
    int message;
    // 25 king moves a side without a capture or a man's move draw by the
    // rules, whatever the engines' scores say.
    const bool king_moves_draw = repetition_history(c.history).back().reversible >= 50;
    if (generate_moves(c.current_position, c.side_to_move, moves) > 0 && !king_moves_draw) {
        if (c.verdict != VERDICT_DRAW || total_pieces(c.current_position) > 6) {
            start_search(c);
            return;
        }
        message = 134;
    } else {
        message = king_moves_draw ? 134 : 133;
    }
    set_gui_mode(c, NORMAL_MODE);
    if (c.clock.running.load() && c.clock.both_sides.load()) {
        clock_stop(c.clock, false, controller_now());
        refresh_clock_menu(c);
    }
    c.view->status_bar(language_text(message));
}

// The header names the engine of another program that played a side, when
// the user has not named that side's player.
void name_player(Controller &c, int side) {
    const EngineInterface *engine = c.players[side];
    std::string &name = side == WHITE ? c.info.white_name : c.info.black_name;
    if (engine && name.empty()) name = game_info_text(engine->name());
}

// An engine of another program failed: nothing is played, the game and its
// history stay as they are, and the engines stop playing.
void engine_failed(Controller &c) {
    const std::string failure = c.search.answer().failure;
    c.phase = SearchPhaseState{};
    if (c.clock.running.load()) {
        clock_stop(c.clock, false, controller_now());
        refresh_clock_menu(c);
    }
    if (c.gui_mode != NORMAL_MODE) set_gui_mode(c, NORMAL_MODE);
    c.view->status_bar(failure);
    c.view->message_box(failure, "Error", MessageKind::ERROR);
    redraw_board(c);
}

// A side to move without a legal move has lost: nothing is played or added
// to the history; in a match the loss is claimed.
bool end_without_move(Controller &c) {
    const EngineAnswer &a = c.search.answer();
    MoveList moves;
    if (generate_moves(a.root, a.side, moves) > 0) return false;
    c.verdict = VERDICT_LOSS;
    if (c.gui_mode == DXP_MODE && c.match.after_search) c.match.after_search(c, EngineMove{}, c.verdict);
    redraw_board(c);
    return true;
}

// Steps after the engine's move is known: play it, hand it on, ponder.
void play_engine_move(Controller &c) {
    const EngineAnswer &a = c.search.answer();
    const EngineMove m = locate_engine_move(a.root, a.side, a.best);
    if (m.capture && !m.matched)
        c.view->message_box("Cannot match moves on return from search.", "Error", MessageKind::ERROR);
    const bool dxp = c.gui_mode == DXP_MODE;
    if (!dxp) {
        clear_clicks(c.clicks);
        add_click(c.clicks, m.origin);
        add_click(c.clicks, m.destination);
    }
    if (c.search.external()) name_player(c, a.side);
    c.current_position = a.best;
    set_side_to_move(c, opponent(a.side));
    addto_game_history(c, c.current_position, c.side_to_move, 0);
    record_engine_score(c, c.history.history_pos - 1, a.score);
    refresh_game_window(c);
    bool ended = false;
    if (!dxp) redraw_board(c);
    else if (c.match.after_search) ended = c.match.after_search(c, m, c.verdict);
    if (!ended) start_ponder_search(c);
    if (c.gui_mode == AUTOPLAY_MODE && (c.players[WHITE] || c.players[BLACK])) {
        // With an engine of another program the interface never waits: the
        // next engine starts at once and the move stays framed until the
        // next one.
        continue_autoplay(c);
        return;
    }
    if (c.gui_mode == AUTOPLAY_MODE) continue_autoplay(c);
    if (!dxp) c.view->pause(500);
    clear_clicks(c.clicks);
    redraw_board(c);
}

}  // namespace

int controller_adjudicate(Controller &c, const Position &p, int side, int score, int reliable) {
    AdjudicationRules rules;
    rules.clock_moves = c.clock.moves.load();
    rules.incremental_match = app_settings2().match_incremental_time != 0;
    rules.period_moves = app_settings().clock_moves;
    return adjudicate(p, side, score, reliable, c.draw_count, rules);
}

void search_done(Controller &c) {
    c.search.clear_finished();
    if (!c.search.answer().failure.empty()) {
        engine_failed(c);
        return;
    }
    const bool ponder = c.phase.phase == SearchPhase::PONDERING;
    if (ponder && !c.search.answer().searched) {
        // Nothing was searched: the opponent's move starts a normal search.
        c.phase.phase = SearchPhase::IDLE;
        return;
    }
    ++c.searches_done;
    if (!c.search.external() && c.engine && c.engine->database_status() == DB_STATUS_FAILED &&
        app_settings().wld_enable)
        c.view->message_box(language_text(132), "Error", MessageKind::ERROR);
    if (app_settings().sound && !ponder) c.view->play_sound("move.wav");
    if (c.phase.discard) {
        // A hit ponder search shows the searching picture until its result.
        if (c.phase.after_ponder_hit) c.view->toolbar_picture(SEARCH_BUTTON, IMAGE_IDLE);
        c.phase = SearchPhaseState{};
        return;
    }
    charge_ponder_hit(c);
    const EngineAnswer &a = c.search.answer();
    if (!ponder) {
        c.view->status_bar(c.search.text());
        c.phase.phase = SearchPhase::IDLE;
    }
    if (c.gui_mode == ANALYSIS_MODE || c.gui_mode == ANALYSIS_ALLSCORES_MODE || c.gui_mode == SETUP_MODE) return;
    if (is_analysis_run_mode(c.gui_mode)) {
        run_analysis_step(c);
        return;
    }
    if (ponder) {
        c.phase.phase = SearchPhase::PONDER_READY;
        return;
    }
    // The scores of an engine of another program are on its own scale: only
    // the rules decide its games.
    if (c.search.external()) c.verdict = controller_adjudicate(c, a.root, a.side, 0, 0);
    else c.verdict = controller_adjudicate(c, a.root, a.side, a.score, a.reliable ? 1 : 0);
    if (c.clock.running.load()) count_engine_move(c.clock, controller_now());
    if (!end_without_move(c)) play_engine_move(c);
    else if (c.gui_mode == AUTOPLAY_MODE) continue_autoplay(c);
}

namespace {

// The one path of the opponent's move `p` (the user's on the board, or the
// DamExchange opponent's): a ponder search on it becomes the engine's real
// search, a ready ponder result on it is played at once, and anything else
// is a miss: the running search is stopped and a new one starts. On the
// board a hit shows the searching picture at once.
void meet_opponent_move(Controller &c, const Position &p, bool show_hit) {
    take_finished_ponder(c);
    if (c.search.running() && c.phase.phase == SearchPhase::PONDERING && ponder_target_is(c.search, p)) {
        change_ponder_to_normal_search(c);
        if (show_hit) c.view->toolbar_picture(SEARCH_BUTTON, IMAGE_SEARCHING);
        return;
    }
    if (c.search.running()) {
        stop_search_and_wait(c, false);
    } else if (ponder_result_ready(c) && p == c.search.answer().root) {
        // The answer is the engine's own from now on.
        c.phase.phase = SearchPhase::THINKING;
        search_done(c);
        return;
    }
    wait_for_search(c);
    start_search(c);
}

}  // namespace

void commit_user_move(Controller &c, const Position &p) {
    c.current_position = p;
    addto_game_history(c, p, c.side_to_move, 0);
    refresh_game_window(c);
    redraw_board(c);
    clear_clicks(c.clicks);
    if (c.gui_mode == NORMAL_MODE) {
        charge_user(c.clock, controller_now());
        meet_opponent_move(c, p, true);
    } else if (c.gui_mode == ANALYSIS_MODE || c.gui_mode == ANALYSIS_ALLSCORES_MODE) {
        c.search.stop();
        wait_for_search(c);
        start_search(c);
    }
    c.view->pause(150);
    redraw_board(c);
}

void apply_opponent_move(Controller &c, const Move &move) {
    c.current_position = move;
    set_side_to_move(c, c.side_to_move ^ 1);
    addto_game_history(c, move, c.side_to_move, 0);
    refresh_game_window(c);
    redraw_board(c);
    meet_opponent_move(c, move, false);
}
