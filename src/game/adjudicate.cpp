/*
 * Turns a search score into a verdict by testing in order: a side without pieces, a decisive
 * score, the move limit, then a run of draw scores that the caller keeps in draw_count between
 * calls.
 */
#include "game/adjudicate.h"

#include <cstdlib>

#include "game/gui_mode.h"

namespace {

int win_for(int winner, int side) { return side == winner ? VERDICT_WIN : VERDICT_LOSS; }

bool at_move_limit(const AdjudicationRules &r) {
    return r.incremental_match ? r.clock_moves >= 130 : r.clock_moves >= r.period_moves - 1;
}

// Odd scores from -7 to 7: -3 counts, 0 and 6 do not.
bool is_draw_score(int score) { return (score & 1) != 0 && std::abs(score) <= 7; }

}  // namespace

int adjudicate(const Position &p, int side, int score, int reliable, int &draw_count, const AdjudicationRules &rules) {
    if (p.black == 0) return win_for(WHITE, side);
    if (p.white == 0) return win_for(BLACK, side);
    if (score >= 3999) return win_for(BLACK, side);
    if (score <= -3999) return win_for(WHITE, side);
    if (at_move_limit(rules) &&
        (score > 2000 || score < -2000 || (reliable && (score >= 1500 || score <= -1500))))
        return win_for(score >= 1500 ? BLACK : WHITE, side);
    if (bit_count(p.black | p.white) <= 16) {
        // An unreliable score neither lengthens nor breaks the run.
        if (!reliable) return draw_count < 6 ? VERDICT_PLAY_ON : VERDICT_DRAW;
        draw_count = is_draw_score(score) ? draw_count + 1 : 0;
    } else {
        draw_count = 0;
    }
    return draw_count < 6 ? VERDICT_PLAY_ON : VERDICT_DRAW;
}
