/*
 * Evaluates and trains the network in floating point, with all parameters in one flat array p
 * addressed through the offsets in net.at. float_forward sums the active input rows for two views,
 * clips them, and runs the hidden and output layers of one bucket, leaving its intermediate values
 * in a FloatPass. float_backward needs that same pass and adds to grad without clearing it, so
 * gradients build up over samples. float_sample_loss joins the two, and the rest creates starting
 * weights and keeps them within the integer ranges.
 */
#include "training/float_network.h"

#include <algorithm>
#include <cmath>

#include "training/game_seed.h"

namespace {

// The parameter limits of the integer network's types, in float units: an
// input weight becomes 127 times itself in int16 (41 of them must fit one
// sum), a hidden weight 64 times itself in int8, an output weight about
// 202 times itself in int16.
constexpr float INPUT_LIMIT = 6.0f;
// 127 / 64 is about 1.98, the largest weight that still fits int8 after scaling by 64.
constexpr float HIDDEN_LIMIT = 127.0f / 64.0f;
// 160 times about 202 is roughly 32300, just inside int16.
constexpr float OUTPUT_LIMIT = 160.0f;

template <typename T>
T clip01(T v) {
    return v < T(0) ? T(0) : (v > T(1) ? T(1) : v);
}

// The derivative of the clip: 1 inside, 0 at and beyond its ends.
template <typename T>
bool passes(T v) {
    return v > T(0) && v < T(1);
}

template <typename T>
std::size_t input_row(const FloatNetwork<T> &net, int feature) {
    return net.at.input_weights + static_cast<std::size_t>(feature) * static_cast<std::size_t>(net.size.width);
}

template <typename T>
std::size_t hidden_row(const FloatNetwork<T> &net, int bucket, int unit) {
    // Rows are grouped by bucket: with 16 hidden units, unit 3 of bucket 2 is row 35.
    const auto row = static_cast<std::size_t>(bucket * net.size.hidden + unit);
    return net.at.hidden_weights + row * static_cast<std::size_t>(net.size.head_inputs());
}

// The hidden bias and output weight of a unit share this index in their blocks.
template <typename T>
std::size_t unit_index(const FloatNetwork<T> &net, int bucket, int unit) {
    return static_cast<std::size_t>(bucket * net.size.hidden + unit);
}

double sigmoid(double x) { return 1.0 / (1.0 + std::exp(-x)); }

// Uniform numbers from splitmix64, the same on every machine.
struct Uniform {
    std::uint64_t state;
    double next(double lo, double hi) {
        state = splitmix64(state);
        // The shift keeps 53 bits, which a double holds exactly, so the factor lies from 0 up to
        // but not including 1.
        return lo + (hi - lo) * static_cast<double>(state >> 11) * 0x1.0p-53;
    }
};

void fill(FloatNetwork<float> &net, std::size_t from, std::size_t to, Uniform &u, double lo, double hi) {
    for (std::size_t i = from; i < to; ++i) net.p[i] = static_cast<float>(u.next(lo, hi));
}

void clip_range(FloatNetwork<float> &net, std::size_t from, std::size_t to, float limit) {
    for (std::size_t i = from; i < to; ++i) net.p[i] = std::clamp(net.p[i], -limit, limit);
}

}  // namespace

FloatLayout float_layout(NetworkSize size) {
    const auto w = static_cast<std::size_t>(size.width), h = static_cast<std::size_t>(size.hidden);
    // Each offset is the previous one plus the size of that block. Initialisation and clipping use
    // the next block's offset as their end, so a reordered block changes what those ranges cover.
    FloatLayout l;
    l.input_weights = l.input_bias + w;
    l.hidden_bias = l.input_weights + NETWORK_FEATURES * w;
    l.hidden_weights = l.hidden_bias + NETWORK_BUCKETS * h;
    l.output_bias = l.hidden_weights + NETWORK_BUCKETS * h * 2 * w;
    l.output_weights = l.output_bias + NETWORK_BUCKETS;
    l.size = l.output_weights + NETWORK_BUCKETS * h;
    return l;
}

NetworkInputs network_inputs(const Position &p, int side) {
    NetworkInputs in;
    // View 0 belongs to the given side and view 1 to its opponent; this order decides which half
    // of the head inputs each one fills.
    active_features(p, side, in.view[0]);
    active_features(p, side ^ 1, in.view[1]);
    in.bucket = network_bucket(bit_count(p.black | p.white));
    return in;
}

template <typename T>
T float_forward(const FloatNetwork<T> &net, const NetworkInputs &in, FloatPass<T> &pass) {
    const int width = net.size.width, inputs = net.size.head_inputs();
    const T *bias = net.p.data() + net.at.input_bias;
    for (int v = 0; v < 2; ++v) {
        T *acc = pass.acc[v];
        // Both views start from the same bias and use the same input rows.
        std::copy(bias, bias + width, acc);
        for (int k = 0; k < in.view[v].count; ++k) {
            const T *row = net.p.data() + input_row(net, in.view[v].index[k]);
            for (int j = 0; j < width; ++j) acc[j] += row[j];
        }
        // The unclipped sums stay in acc because the backward pass needs them to tell where the
        // clip was flat.
        for (int j = 0; j < width; ++j) pass.x[v * width + j] = clip01(acc[j]);
    }
    const int b = in.bucket;
    // Only this bucket's head is read, so a sample trains no other bucket's head.
    T y = net.p[net.at.output_bias + static_cast<std::size_t>(b)];
    for (int u = 0; u < net.size.hidden; ++u) {
        const T *w = net.p.data() + hidden_row(net, b, u);
        T z = net.p[net.at.hidden_bias + unit_index(net, b, u)];
        for (int i = 0; i < inputs; ++i) z += pass.x[i] * w[i];
        pass.z[u] = z;
        pass.h[u] = clip01(z);
        y += pass.h[u] * net.p[net.at.output_weights + unit_index(net, b, u)];
    }
    pass.y = y;
    return y;
}

template <typename T>
void float_backward(const FloatNetwork<T> &net, const NetworkInputs &in, const FloatPass<T> &pass, T dy,
                    std::vector<T> &grad) {
    const int b = in.bucket, width = net.size.width, inputs = net.size.head_inputs();
    grad[net.at.output_bias + static_cast<std::size_t>(b)] += dy;
    // Collects the loss gradient for each head input over all hidden units, so it must start at
    // zero.
    T dx[2 * NETWORK_MAX_WIDTH] = {};
    for (int u = 0; u < net.size.hidden; ++u) {
        const std::size_t out_at = net.at.output_weights + unit_index(net, b, u);
        // This comes before the clip test because a unit clipped to 1 still feeds the output, and
        // its output weight must keep learning.
        grad[out_at] += dy * pass.h[u];
        // On the flat parts of the clip nothing flows further back, so the bias and input weights
        // of this unit get no gradient.
        if (!passes(pass.z[u])) continue;
        const T dz = dy * net.p[out_at];
        grad[net.at.hidden_bias + unit_index(net, b, u)] += dz;
        const T *w = net.p.data() + hidden_row(net, b, u);
        T *gw = grad.data() + hidden_row(net, b, u);
        for (int i = 0; i < inputs; ++i) {
            gw[i] += dz * pass.x[i];
            dx[i] += dz * w[i];
        }
    }
    T *gbias = grad.data() + net.at.input_bias;
    for (int v = 0; v < 2; ++v) {
        T dacc[NETWORK_MAX_WIDTH];
        for (int j = 0; j < width; ++j) dacc[j] = passes(pass.acc[v][j]) ? dx[v * width + j] : T(0);
        // The views share their parameters, so both add to the same bias entries, and a feature
        // active in both views receives two contributions.
        for (int j = 0; j < width; ++j) gbias[j] += dacc[j];
        for (int k = 0; k < in.view[v].count; ++k) {
            T *row = grad.data() + input_row(net, in.view[v].index[k]);
            for (int j = 0; j < width; ++j) row[j] += dacc[j];
        }
    }
}

template <typename T>
double float_sample_loss(const FloatNetwork<T> &net, const NetworkInputs &in, double target, double scale,
                         std::vector<T> *grad) {
    FloatPass<T> pass;
    const double y = static_cast<double>(float_forward(net, in, pass));
    // Turns the network's output into the argument of the sigmoid, so p is a predicted result
    // between 0 and 1.
    const double k = scale * FLOAT_OUTPUT_UNITS;
    const double p = sigmoid(k * y);
    // log(1 + e^-ky) and log(1 + e^ky), kept finite for large |ky|.
    const double log_p = -std::log1p(std::exp(-std::fabs(k * y))) - std::max(-k * y, 0.0);
    // With ky = 1000 the exponential vanishes, giving log_p = 0 and log_q = -1000, where taking
    // the log of 1 - p would give minus infinity.
    const double log_q = -std::log1p(std::exp(-std::fabs(k * y))) - std::max(k * y, 0.0);
    // The slope of the loss in y is k * (p - target): for target 1 and p 0.75 it is -0.25k, so a
    // step against the gradient raises y.
    if (grad) float_backward(net, in, pass, static_cast<T>(k * (p - target)), *grad);
    return -(target * log_p + (1 - target) * log_q);
}

// The template bodies are visible only here, so other sources can link just these float and double
// versions.
template float float_forward(const FloatNetwork<float> &, const NetworkInputs &, FloatPass<float> &);
template double float_forward(const FloatNetwork<double> &, const NetworkInputs &, FloatPass<double> &);
template void float_backward(const FloatNetwork<float> &, const NetworkInputs &, const FloatPass<float> &, float,
                             std::vector<float> &);
template void float_backward(const FloatNetwork<double> &, const NetworkInputs &, const FloatPass<double> &, double,
                             std::vector<double> &);
template double float_sample_loss(const FloatNetwork<float> &, const NetworkInputs &, double, double,
                                  std::vector<float> *);
template double float_sample_loss(const FloatNetwork<double> &, const NetworkInputs &, double, double,
                                  std::vector<double> *);

FloatNetwork<float> random_float_network(std::uint64_t seed, NetworkSize size) {
    FloatNetwork<float> net = zero_float_network<float>(size);
    const FloatLayout &at = net.at;
    // One generator feeds all the fills below, so their order is part of what a seed produces. The
    // output biases are not filled and keep what zero_float_network gave them.
    Uniform u{splitmix64(seed ^ 0x4E4554ULL)};
    // About 30 inputs are active: first-layer sums of 0.5 +- 0.3.
    fill(net, at.input_bias, at.input_weights, u, 0.4, 0.6);
    fill(net, at.input_weights, at.hidden_bias, u, -0.1, 0.1);
    // 512 inputs of about 0.5: hidden sums of 0.5 +- 0.3; fewer inputs take
    // larger weights for the same spread.
    const double spread = 0.04 * std::sqrt(512.0 / size.head_inputs());
    fill(net, at.hidden_bias, at.hidden_weights, u, 0.4, 0.6);
    // The spread is 0.04 for 512 head inputs and 0.08 for 128, since a quarter of the inputs
    // doubles the root.
    fill(net, at.hidden_weights, at.output_bias, u, -spread, spread);
    fill(net, at.output_weights, at.size, u, -0.1, 0.1);
    return net;
}

void clip_to_integer_ranges(FloatNetwork<float> &net) {
    // Covers the input biases as well as the weights, as the two blocks are adjacent. Hidden and
    // output biases lie outside all three ranges and are left as they are.
    clip_range(net, net.at.input_bias, net.at.hidden_bias, INPUT_LIMIT);
    clip_range(net, net.at.hidden_weights, net.at.output_bias, HIDDEN_LIMIT);
    clip_range(net, net.at.output_weights, net.at.size, OUTPUT_LIMIT);
}
