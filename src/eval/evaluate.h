#pragma once
// The static score of a position in evaluation units (a man in the middle
// game is about 100), from the side to move's point of view. Scores are even,
// except +1 and -1 for endings with kings on both sides that are drawn.

#include "board/position.h"
#include "eval/eval_terms.h"
#include "eval/piece_counts.h"
#include "eval/weights.h"

// Computes the static score, stores it in pc.cached_score and returns it.
// `pc` must hold the counts of `p`; callers look at the cache first.
int evaluate(const Position &p, int side, PieceCounts &pc);

// Endgame-database values of a lookup, for the side to move.
enum DatabaseValue : int {
    DB_UNKNOWN = 0,
    DB_WIN = 1,
    DB_LOSS = 2,
    DB_DRAW = 3,
    DB_DRAW_OR_LOSS = 4,
    DB_WIN_OR_DRAW = 5,
};

// Turns a database value into a score; values that do not settle the result
// fall back on (and may bound) the static score.
int evaluate_with_database(const Position &p, int side, int value, PieceCounts &pc);

// The opening and endgame sums before blending, Black's point of view.
struct PhaseSums {
    long long opening;
    long long endgame;
};
inline PhaseSums phase_sums(const EvalTerms &t) {
    PhaseSums s{0, 0};
    for (int r = 0; r < PATTERN_REGIONS; ++r) {
        const WeightPair own = pattern_weight(r, t.black_index[r]);
        const WeightPair other = pattern_weight(r, t.white_index[r]);
        s.opening += own.opening - other.opening;
        s.endgame += own.endgame - other.endgame;
    }
    for (int i = 0; i < TERM_COUNT; ++i) {
        const WeightPair w = eval_weights[BALANCE_TERM + i];
        s.opening += static_cast<long long>(t.term[i]) * w.opening;
        s.endgame += static_cast<long long>(t.term[i]) * w.endgame;
    }
    return s;
}
