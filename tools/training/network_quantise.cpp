/*
 * Converts networks between float and integer parameters, and measures how far the integer scores
 * stray from the float ones. Both directions use the same scale and offset for each layer, so a
 * change to one has to be made in the other. on_integer_grid chains them, and check_quantisation
 * runs both networks over the same positions.
 */
#include "training/network_quantise.h"

#include <algorithm>
#include <cmath>

#include "eval/accumulator.h"
#include "eval/network_score.h"

namespace {

constexpr double INPUT_SCALE = NETWORK_CLIP;
constexpr double HIDDEN_SCALE = 1 << NETWORK_HIDDEN_SHIFT;
constexpr double HIDDEN_BIAS_SCALE = INPUT_SCALE * HIDDEN_SCALE;
// Half the hidden divisor, 32 for 64, added to the bias so that the later shift rounds to nearest.
constexpr long long HIDDEN_ROUNDING = 1 << (NETWORK_HIDDEN_SHIFT - 1);
constexpr double OUTPUT_BIAS_SCALE = FLOAT_OUTPUT_UNITS * NETWORK_OUTPUT_DIVISOR;
constexpr double OUTPUT_SCALE = OUTPUT_BIAS_SCALE / NETWORK_CLIP;

// Fills `to`, which must already have its final size, from the parameters starting at `at`. A
// weight of 0.5 at scale 127 gives 63.5, stored as 64. The scaled value plus offset has to fit I,
// since the cast does not clamp; the trainer calls clip_to_integer_ranges after each step.
template <typename I>
void quantise(const FloatNetwork<float> &from, std::size_t at, double scale, long long offset, std::vector<I> &to) {
    for (std::size_t i = 0; i < to.size(); ++i)
        to[i] = static_cast<I>(std::llround(static_cast<double>(from.p[at + i]) * scale) + offset);
}

// The offset comes off before the division: a hidden bias stored as 32 returns to 0. The 64 above
// comes back as 64 / 127, about 0.504, the nearest grid value.
template <typename I>
void dequantise(const std::vector<I> &from, double scale, long long offset, FloatNetwork<float> &to, std::size_t at) {
    for (std::size_t i = 0; i < from.size(); ++i)
        to.p[at + i] = static_cast<float>(static_cast<double>(static_cast<long long>(from[i]) - offset) / scale);
}

double sigmoid(double x) { return 1.0 / (1.0 + std::exp(-x)); }

// Gives the float score the limits of the integer score, so that a large output does not show up
// as a rounding difference.
double bounded(double units) { return std::clamp(units, double{-NETWORK_SCORE_LIMIT}, double{NETWORK_SCORE_LIMIT}); }

}  // namespace

Network quantise_network(const FloatNetwork<float> &net) {
    Network n = zero_network(net.size);
    quantise(net, net.at.input_bias, INPUT_SCALE, 0, n.input_bias);
    quantise(net, net.at.input_weights, INPUT_SCALE, 0, n.input_weights);
    quantise(net, net.at.hidden_bias, HIDDEN_BIAS_SCALE, HIDDEN_ROUNDING, n.hidden_bias);
    quantise(net, net.at.hidden_weights, HIDDEN_SCALE, 0, n.hidden_weights);
    quantise(net, net.at.output_bias, OUTPUT_BIAS_SCALE, 0, n.output_bias);
    quantise(net, net.at.output_weights, OUTPUT_SCALE, 0, n.output_weights);
    return n;
}

FloatNetwork<float> dequantise_network(const Network &n) {
    FloatNetwork<float> net = zero_float_network<float>(n.size);
    dequantise(n.input_bias, INPUT_SCALE, 0, net, net.at.input_bias);
    dequantise(n.input_weights, INPUT_SCALE, 0, net, net.at.input_weights);
    dequantise(n.hidden_bias, HIDDEN_BIAS_SCALE, HIDDEN_ROUNDING, net, net.at.hidden_bias);
    dequantise(n.hidden_weights, HIDDEN_SCALE, 0, net, net.at.hidden_weights);
    dequantise(n.output_bias, OUTPUT_BIAS_SCALE, 0, net, net.at.output_bias);
    dequantise(n.output_weights, OUTPUT_SCALE, 0, net, net.at.output_weights);
    return net;
}

FloatNetwork<float> on_integer_grid(const FloatNetwork<float> &net) { return dequantise_network(quantise_network(net)); }

double float_score(const FloatNetwork<float> &net, const NetworkInputs &in) {
    FloatPass<float> pass;
    return bounded(FLOAT_OUTPUT_UNITS * static_cast<double>(float_forward(net, in, pass)));
}

QuantisationCheck check_quantisation(const FloatNetwork<float> &float_net, const Network &net,
                                     const std::vector<NetworkSample> &samples, double scale) {
    QuantisationCheck c;
    double total = 0, loss = 0;
    for (const NetworkSample &s : samples) {
        Accumulator acc;
        // The accumulator is rebuilt for each sample, since consecutive samples need not be
        // related positions.
        refresh_accumulator(net, s.position, acc, SimdLevel::plain);
        const int score = network_score(net, acc, s.position, s.side, SimdLevel::plain);
        const double difference = std::fabs(score - float_score(float_net, network_inputs(s.position, s.side)));
        total += difference;
        c.worst_difference = std::max(c.worst_difference, difference);
        const double p = sigmoid(scale * score);
        // Cross-entropy against a target that may lie between 0 and 1; the 1e-12 keeps the
        // logarithm finite when p reaches 0 or 1.
        loss -= s.target * std::log(p + 1e-12) + (1 - s.target) * std::log(1 - p + 1e-12);
    }
    c.positions = static_cast<long>(samples.size());
    // Without samples the means stay 0 and nothing is divided by zero.
    if (c.positions > 0) {
        c.mean_difference = total / static_cast<double>(c.positions);
        c.loss = loss / static_cast<double>(c.positions);
    }
    return c;
}
