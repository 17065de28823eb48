#pragma once
// The positions a network is trained on: the quiet positions of training
// files, each with its target from the side to move's point of view, a
// blend of the game's result and a win expectancy from the search score.

#include <cstdint>
#include <vector>

#include "board/position.h"
#include "training/training_data.h"

struct NetworkSample {
    Position position;
    std::uint8_t side = BLACK;  // to move
    float target = 0.5f;        // expected result for the side to move, 0..1
    float result = 0.5f;        // the game's result for the side to move, 0..1
};

struct SampleSplit {
    std::vector<NetworkSample> fitted, held_out;
    long positions = 0, quiet = 0;
    double scale = 0;  // K: sigmoid(K * search score) estimates the result
};

// Quiet positions (no capture for either side) only; game g of every file
// is either held out (a share `holdout` of the games, chosen by `seed`) or
// fitted. K is fitted to the results of the fitted positions; the target is
// (1 - score_share) * result + score_share * sigmoid(K * search score).
SampleSplit network_samples(const std::vector<TrainingRecord> &records, double holdout, double score_share,
                            std::uint64_t seed);
