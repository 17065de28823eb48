#pragma once
// The network's score of a position from its accumulator: the two views
// clipped to 0..NETWORK_CLIP, the side to move's first, through the hidden
// layer of the position's piece-count bucket to one output, in evaluation
// units (a man about 100) from the side to move's point of view. Scores are
// even and within +-NETWORK_SCORE_LIMIT, as the search expects of a static
// score.

#include "eval/accumulator.h"

int network_score(const Network &net, const Accumulator &acc, const Position &p, int side,
                  SimdLevel level = best_simd_level());

// The output sum before it is scaled, rounded and bounded (for tests and
// for checking a trainer's quantisation).
long long network_raw_output(const Network &net, const Accumulator &acc, int side, int bucket, SimdLevel level);
