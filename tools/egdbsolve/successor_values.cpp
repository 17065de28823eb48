/*
 * Keeps the quickest win, the slowest loss and whether a draw exists, then gives the best of these
 * for the side to move.
 */
#include "egdbsolve/successor_values.h"

#include <algorithm>

void add_successor(SuccessorSummary &s, ValueCode successor) {
    ++s.moves;
    if (is_draw(successor)) {
        s.draw = true;
    } else if (is_loss(successor)) {
        // The move itself costs one ply: a successor lost in 4 is a win in 5.
        const int plies = distance(successor) + 1;
        if (s.fastest_win < 0 || plies < s.fastest_win) s.fastest_win = plies;
    } else {
        s.longest_loss = std::max(s.longest_loss, distance(successor) + 1);
    }
}

ValueCode summary_value(const SuccessorSummary &s) {
    if (s.moves == 0) return loss_in(0);
    if (s.fastest_win >= 0) return win_in(s.fastest_win);
    if (s.draw) return VALUE_DRAW;
    if (s.longest_loss >= 0) return loss_in(s.longest_loss);
    return VALUE_UNKNOWN;
}
