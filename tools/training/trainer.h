#pragma once
// Fits the evaluation weights to games: the static score, blended between
// its opening and endgame sums by the phase exactly as the evaluation does,
// is turned into a win expectancy sigmoid(K * score) and compared with the
// game's result (optionally mixed with the search score) by the logistic
// loss. The fit is a damped diagonal Newton iteration over the whole data:
// each weight moves by its gradient over its curvature plus a prior that
// pulls rarely seen pattern weights toward 0 and the single terms toward
// their starting values. The men pair stays as it is,
// so that a man keeps its value of 100 and the file needs no rescaling.

#include <cstdint>
#include <string>
#include <vector>

#include "eval/weights.h"
#include "platform/log_sink.h"
#include "training/training_data.h"

struct TrainOptions {
    std::string init;         // weights to start from; empty: the baseline
    int epochs = 60;
    double rate = 0.15;       // share of the Newton step taken (about 1 / features per position)
    double l2 = 200;          // prior strength, in positions' worth of evidence
    double score_share = 1;   // weight of sigmoid(K * search score) in the target
    double holdout = 0.1;     // share of games held out
    double decisive_weight = 1;  // a position of a won or lost game counts this many times
    std::uint64_t seed = 1;
    LogSink log;  // the main log, for a line when the starting weights cannot be read; may be empty
};

struct TrainReport {
    long positions = 0, quiet = 0, fitted = 0, held_out = 0;
    double scale = 0;  // K, per evaluation unit
    double fitted_loss_before = 0, fitted_loss_after = 0;
    double held_out_loss_before = 0, held_out_loss_after = 0;                // against the target
    double held_out_result_loss_before = 0, held_out_result_loss_after = 0;  // against the results alone
};

// Positions from decisive games can be weighted up (`decisive_weight`) so
// that the rarer won and lost games, where material-for-king trades and
// breakthroughs show, weigh as much as the many drawn ones: a weight w is
// the same fit as w copies of each such position.
// Games are held out by their number: game g of every file given is either
// held out or fitted, so that no game is on both sides.
bool train_weights(const TrainOptions &o, const std::vector<TrainingRecord> &records, std::vector<WeightPair> &out,
                   TrainReport &report, std::string &error);

// No capture pending for either side.
bool is_quiet(const Position &p);
