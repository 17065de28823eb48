#pragma once
// Deciding a game after an engine move from the search's score.

#include "board/position.h"

struct AdjudicationRules {
    int clock_moves = 0;             // the game clock's move counter
    bool incremental_match = false;  // a DamExchange match with incremental time: limit 130 moves
    int period_moves = 90;           // otherwise the limit is this minus 1
};

// `p` and `side` are the searched position and its side to move; `score` is
// from Black's point of view. `draw_count` counts reliable draw scores in a
// row with at most 16 pieces on the board. Returns a VERDICT_ value for the
// side that searched.
int adjudicate(const Position &p, int side, int score, int reliable, int &draw_count, const AdjudicationRules &rules);
