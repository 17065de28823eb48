#pragma once
// From the trained float network to the integer one of the network file and
// back, and how closely the integer network follows the float one.
//
// Scales: a clipped first-layer sum of 1 is 127 in the integer network, so
// input weights and bias are multiplied by 127; hidden weights by 64 (the
// hidden sums are divided by 64 before their clip); the hidden bias by
// 127 * 64, plus 32 so that the division rounds instead of cutting; the
// output bias by 100 * 256 (hundreds of units, and 256 output per unit);
// output weights by 100 * 256 / 127 (the hidden units run to 127).

#include <vector>

#include "eval/network.h"
#include "training/float_network.h"
#include "training/network_samples.h"

Network quantise_network(const FloatNetwork<float> &net);
FloatNetwork<float> dequantise_network(const Network &net);

// Each parameter rounded to the nearest value the network file can hold:
// dequantise_network(quantise_network(net)). With these the float and the
// integer network differ only by the rounding of the hidden units and of
// the score.
FloatNetwork<float> on_integer_grid(const FloatNetwork<float> &net);

// The float network's score in evaluation units, bounded as the integer
// network's score is.
double float_score(const FloatNetwork<float> &net, const NetworkInputs &in);

struct QuantisationCheck {
    long positions = 0;
    double mean_difference = 0;   // mean |integer score - float score|, evaluation units
    double worst_difference = 0;
    double loss = 0;              // the integer network's mean loss against the targets
};

// The integer network against the float one over `samples` (the plain
// code path, which gives the numbers of every other).
QuantisationCheck check_quantisation(const FloatNetwork<float> &float_net, const Network &net,
                                     const std::vector<NetworkSample> &samples, double scale);
