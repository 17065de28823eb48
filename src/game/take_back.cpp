#include "game/take_back.h"

#include <algorithm>

namespace {

// The history entry (1-based) to go back to: one move, and in normal mode a
// second when the player would otherwise face the engine's turn.
int take_back_target(const Controller &c) {
    const GameHistory &h = c.history;
    int target = h.history_pos - 1;
    if (target < 1 || c.gui_mode != NORMAL_MODE) return target;
    const int player = engine_thinking(c) ? c.side_to_move ^ 1 : c.side_to_move;
    if (target > 1 && h.entries[target - 1].side_to_move != player) --target;
    return target;
}

// The game clock counts the engine's moves; the ones taken back no longer count.
void uncount_engine_moves(Controller &c, int from_entry, int to_entry) {
    if (!c.clock.running.load()) return;
    int engine_moves = 0;
    for (int e = to_entry; e < from_entry; ++e)
        engine_moves += c.history.entries[e - 1].side_to_move == c.clock.engine_colour.load();
    c.clock.moves.store(std::max(0, c.clock.moves.load() - engine_moves));
}

}  // namespace

bool take_back_allowed(const Controller &c) {
    switch (c.gui_mode) {
    case NORMAL_MODE:
    case TWO_PLAYERS_MODE:
    case ANALYSIS_MODE:
    case ANALYSIS_ALLSCORES_MODE: return true;
    default: return false;
    }
}

int command_take_back(Controller &c) {
    if (!take_back_allowed(c)) return 0;
    const int target = take_back_target(c);
    if (target < 1) return 0;
    const int from = c.history.history_pos;
    forget_ponder_result(c);
    stop_search_and_wait(c, true);
    clear_clicks(c.clicks);
    uncount_engine_moves(c, from, target);
    move_in_game_history(c, target);
    c.history.history_end = target;
    forget_scores_from(c.scores, target);
    c.view->evaluation_changed();
    refresh_game_window(c);
    redraw_board(c);
    if (c.gui_mode == ANALYSIS_MODE || c.gui_mode == ANALYSIS_ALLSCORES_MODE) start_search(c);
    return from - target;
}
