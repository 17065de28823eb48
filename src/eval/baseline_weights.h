#pragma once
// A hand-set weight array to start from before any training: a man worth
// 100 after normalisation, plausible king, tempo and balance values, and
// every pattern weight 0.

#include <vector>

#include "eval/weights.h"

std::vector<WeightPair> baseline_weights();
