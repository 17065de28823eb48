#pragma once
// The shipped evaluation weights for the life of one test; the weights in use
// before (none, for most of this program's tests) come back afterwards.

#include <algorithm>
#include <vector>

#include "eval/weights.h"

class ShippedWeights {
public:
    ShippedWeights() : saved_(eval_weights, eval_weights + WEIGHT_PAIRS) {
        loaded_ = load_weights(TW_SHIPPED_WEIGHTS) == 0;
    }
    ~ShippedWeights() { std::copy(saved_.begin(), saved_.end(), eval_weights); }
    ShippedWeights(const ShippedWeights &) = delete;
    ShippedWeights &operator=(const ShippedWeights &) = delete;

    bool loaded() const { return loaded_; }

private:
    std::vector<WeightPair> saved_;
    bool loaded_ = false;
};
