#pragma once
// Trains the network evaluation on training files: the float network of
// float_network.h, fitted by Adam in mini-batches to the logistic loss of
// sigmoid(K * score) against the samples' targets, then quantised into the
// integer network of the network file and checked against the float one on
// the held-out positions.
//
// The same data, options and seed give the same file whatever the number of
// threads: each batch is cut into a fixed number of parts whose gradients
// are added up in their order.

#include <cstdint>
#include <functional>
#include <vector>

#include "eval/network.h"
#include "eval/weights.h"
#include "training/network_quantise.h"
#include "training/network_samples.h"
#include "training/training_data.h"

struct NetworkTrainOptions {
    NetworkSize size;               // W and H of the network trained (an --init network's must match)
    const Network *init = nullptr;  // the network to start from; null: random parameters from the seed
    int epochs = 10;
    double rate = 3e-4;       // Adam's step (30 times that for the output layer), falling linearly to a tenth over the epochs
    int batch = 1024;         // positions a step
    double score_share = 0.75;
    double holdout = 0.1;     // share of the games held out
    std::uint64_t seed = 1;   // the random start, the hold-out choice and the order of each epoch
    int threads = 1;
    const EvalWeights *compare = nullptr;  // the pattern evaluation to compare with; null: none
};

struct NetworkEpoch {
    int epoch = 0;  // from 1
    double fitted_loss = 0;    // mean over the epoch's steps, as they went
    double held_out_loss = 0;  // after the epoch
    double seconds = 0;
};

struct NetworkTrainReport {
    long positions = 0, quiet = 0, fitted = 0, held_out = 0;
    double scale = 0;  // K, per evaluation unit
    double held_out_loss_before = 0;
    std::vector<NetworkEpoch> epochs;
    QuantisationCheck check;  // on the held-out positions (the fitted ones when none are held out)
    double compared_loss = 0;  // the pattern evaluation's static score's loss on the same positions
};

// The mean loss of the pattern evaluation's static score over `samples`.
double pattern_mean_loss(const EvalWeights &weights, const std::vector<NetworkSample> &samples, double scale);

// The mean loss of `net` over `samples` (threads share the work).
double float_mean_loss(const FloatNetwork<float> &net, const std::vector<NetworkSample> &samples, double scale,
                       int threads);

// False with `error` when there is too little to train on. `on_epoch`, when
// given, hears of each epoch as it ends.
bool train_network(const NetworkTrainOptions &o, const std::vector<TrainingRecord> &records, Network &out,
                   NetworkTrainReport &report, std::string &error,
                   const std::function<void(const NetworkEpoch &)> &on_epoch = {});
