#include "eval/baseline_weights.h"

std::vector<WeightPair> baseline_weights() {
    std::vector<WeightPair> pairs(WEIGHT_PAIRS, WeightPair{0, 0});
    // A weight w is worth w / 50 units at either end of the game. The men
    // pair blends to exactly 100 at phase 47, so loading leaves every value
    // as it is.
    pairs[MEN_TERM] = {4670, 5470};
    pairs[HAS_KINGS_TERM] = {16000, 14000};  // the first king: about three men
    pairs[KINGS_TERM] = {12500, 11000};      // each further king
    pairs[TEMPO_TERM] = {50, 300};           // advanced men count in the ending
    pairs[BALANCE_TERM] = {100, 50};         // men spread over both wings
    return pairs;
}
