#pragma once
// The network evaluation in floating point, for training: the inputs and
// shape of the integer network (eval/network_architecture.h) with its
// integer scales taken out. The first layer's sums and the hidden units are
// clipped to 0..1 (0..127 in the integer network) and the output is in
// hundreds of evaluation units (a man about 1), so that every parameter is
// of the order of 1 and one learning rate suits them all.
//
// The parameters are one flat vector in the order of the network file;
// gradients share its layout.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "board/position.h"
#include "eval/network_architecture.h"
#include "eval/network_features.h"

// Where each block of parameters starts in the flat vector of a network of
// some size, and the vector's length.
struct FloatLayout {
    std::size_t input_bias = 0, input_weights = 0, hidden_bias = 0, hidden_weights = 0, output_bias = 0,
                output_weights = 0, size = 0;
};

FloatLayout float_layout(NetworkSize size);

// Evaluation units per output unit.
inline constexpr double FLOAT_OUTPUT_UNITS = 100;

template <typename T>
struct FloatNetwork {
    NetworkSize size = NETWORK_FIRST_SIZE;
    FloatLayout at = float_layout(NETWORK_FIRST_SIZE);
    std::vector<T> p = std::vector<T>(at.size, T(0));
};

// A network of `size` with every parameter 0.
template <typename T>
FloatNetwork<T> zero_float_network(NetworkSize size) {
    FloatNetwork<T> net;
    net.size = size;
    net.at = float_layout(size);
    net.p.assign(net.at.size, T(0));
    return net;
}

// A position as the network sees it: the side to move's view first.
struct NetworkInputs {
    FeatureList view[2];
    int bucket = 0;
};

NetworkInputs network_inputs(const Position &p, int side);

// What a forward pass leaves for the backward pass.
template <typename T>
struct FloatPass {
    T acc[2][NETWORK_MAX_WIDTH];   // first-layer sums, before the clip
    T x[2 * NETWORK_MAX_WIDTH];    // both views clipped, side to move first
    T z[NETWORK_MAX_HIDDEN];       // hidden sums, before the clip
    T h[NETWORK_MAX_HIDDEN];
    T y;                       // output, hundreds of evaluation units
};

// The output in hundreds of evaluation units, side to move's view.
template <typename T>
T float_forward(const FloatNetwork<T> &net, const NetworkInputs &in, FloatPass<T> &pass);

// Adds d(something)/d(parameter) to `grad` given d(something)/dy = `dy`.
template <typename T>
void float_backward(const FloatNetwork<T> &net, const NetworkInputs &in, const FloatPass<T> &pass, T dy,
                    std::vector<T> &grad);

// The logistic loss of sigmoid(scale * evaluation units) against `target`
// (0..1, side to move's expectation); adds its gradient to `grad` when given.
template <typename T>
double float_sample_loss(const FloatNetwork<T> &net, const NetworkInputs &in, double target, double scale,
                         std::vector<T> *grad);

// Small random parameters, the same for the same seed on every machine,
// sized so that both clipped layers start spread over 0..1.
FloatNetwork<float> random_float_network(std::uint64_t seed, NetworkSize size = NETWORK_FIRST_SIZE);

// Keeps each parameter within what its integer form can hold.
void clip_to_integer_ranges(FloatNetwork<float> &net);
