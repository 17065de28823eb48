#pragma once
// The static score of a position in evaluation units (a man in the middle
// game is about 100), from the side to move's point of view. Scores are even,
// except +1 and -1 for endings with kings on both sides that are drawn.

#include "board/position.h"
#include "egdb/egdb_driver.h"
#include "eval/eval_terms.h"
#include "eval/piece_counts.h"
#include "eval/weights.h"

// Computes the static score, stores it in pc.cached_score and returns it.
// `pc` must hold the counts of `p`; callers look at the cache first.
int evaluate(const EvalWeights &w, const Position &p, int side, PieceCounts &pc);

// Turns a database value (a lookup's WLD value, for the side to move) into a score; values that do not settle the result
// fall back on (and may bound) the static score.
int evaluate_with_database(const EvalWeights &w, const Position &p, int side, int value, PieceCounts &pc);
