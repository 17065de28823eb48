#include "training/float_network.h"

#include <algorithm>
#include <cmath>

#include "training/game_seed.h"

namespace {

using namespace float_layout;

// The parameter limits of the integer network's types, in float units: an
// input weight becomes 127 times itself in int16 (41 of them must fit one
// sum), a hidden weight 64 times itself in int8, an output weight about
// 202 times itself in int16.
constexpr float INPUT_LIMIT = 6.0f;
constexpr float HIDDEN_LIMIT = 127.0f / 64.0f;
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
const T *input_row(const FloatNetwork<T> &net, int feature) {
    return net.p.data() + INPUT_WEIGHTS + static_cast<std::size_t>(feature) * NETWORK_WIDTH;
}

std::size_t hidden_row(int bucket, int unit) {
    return HIDDEN_WEIGHTS + (static_cast<std::size_t>(bucket) * NETWORK_HIDDEN + unit) * NETWORK_HEAD_INPUTS;
}

double sigmoid(double x) { return 1.0 / (1.0 + std::exp(-x)); }

// Uniform numbers from splitmix64, the same on every machine.
struct Uniform {
    std::uint64_t state;
    double next(double lo, double hi) {
        state = splitmix64(state);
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

NetworkInputs network_inputs(const Position &p, int side) {
    NetworkInputs in;
    active_features(p, side, in.view[0]);
    active_features(p, side ^ 1, in.view[1]);
    in.bucket = network_bucket(bit_count(p.black | p.white));
    return in;
}

template <typename T>
T float_forward(const FloatNetwork<T> &net, const NetworkInputs &in, FloatPass<T> &pass) {
    const T *bias = net.p.data() + INPUT_BIAS;
    for (int v = 0; v < 2; ++v) {
        T *acc = pass.acc[v];
        std::copy(bias, bias + NETWORK_WIDTH, acc);
        for (int k = 0; k < in.view[v].count; ++k) {
            const T *row = input_row(net, in.view[v].index[k]);
            for (int j = 0; j < NETWORK_WIDTH; ++j) acc[j] += row[j];
        }
        for (int j = 0; j < NETWORK_WIDTH; ++j) pass.x[v * NETWORK_WIDTH + j] = clip01(acc[j]);
    }
    const int b = in.bucket;
    T y = net.p[OUTPUT_BIAS + b];
    for (int u = 0; u < NETWORK_HIDDEN; ++u) {
        const T *w = net.p.data() + hidden_row(b, u);
        T z = net.p[HIDDEN_BIAS + static_cast<std::size_t>(b) * NETWORK_HIDDEN + u];
        for (int i = 0; i < NETWORK_HEAD_INPUTS; ++i) z += pass.x[i] * w[i];
        pass.z[u] = z;
        pass.h[u] = clip01(z);
        y += pass.h[u] * net.p[OUTPUT_WEIGHTS + static_cast<std::size_t>(b) * NETWORK_HIDDEN + u];
    }
    pass.y = y;
    return y;
}

template <typename T>
void float_backward(const FloatNetwork<T> &net, const NetworkInputs &in, const FloatPass<T> &pass, T dy,
                    std::vector<T> &grad) {
    const int b = in.bucket;
    grad[OUTPUT_BIAS + b] += dy;
    T dx[NETWORK_HEAD_INPUTS] = {};
    for (int u = 0; u < NETWORK_HIDDEN; ++u) {
        const std::size_t out_at = OUTPUT_WEIGHTS + static_cast<std::size_t>(b) * NETWORK_HIDDEN + u;
        grad[out_at] += dy * pass.h[u];
        if (!passes(pass.z[u])) continue;
        const T dz = dy * net.p[out_at];
        grad[HIDDEN_BIAS + static_cast<std::size_t>(b) * NETWORK_HIDDEN + u] += dz;
        const T *w = net.p.data() + hidden_row(b, u);
        T *gw = grad.data() + hidden_row(b, u);
        for (int i = 0; i < NETWORK_HEAD_INPUTS; ++i) {
            gw[i] += dz * pass.x[i];
            dx[i] += dz * w[i];
        }
    }
    T *gbias = grad.data() + INPUT_BIAS;
    for (int v = 0; v < 2; ++v) {
        T dacc[NETWORK_WIDTH];
        for (int j = 0; j < NETWORK_WIDTH; ++j) dacc[j] = passes(pass.acc[v][j]) ? dx[v * NETWORK_WIDTH + j] : T(0);
        for (int j = 0; j < NETWORK_WIDTH; ++j) gbias[j] += dacc[j];
        for (int k = 0; k < in.view[v].count; ++k) {
            T *row = grad.data() + INPUT_WEIGHTS + static_cast<std::size_t>(in.view[v].index[k]) * NETWORK_WIDTH;
            for (int j = 0; j < NETWORK_WIDTH; ++j) row[j] += dacc[j];
        }
    }
}

template <typename T>
double float_sample_loss(const FloatNetwork<T> &net, const NetworkInputs &in, double target, double scale,
                         std::vector<T> *grad) {
    FloatPass<T> pass;
    const double y = static_cast<double>(float_forward(net, in, pass));
    const double k = scale * FLOAT_OUTPUT_UNITS;
    const double p = sigmoid(k * y);
    // log(1 + e^-ky) and log(1 + e^ky), kept finite for large |ky|.
    const double log_p = -std::log1p(std::exp(-std::fabs(k * y))) - std::max(-k * y, 0.0);
    const double log_q = -std::log1p(std::exp(-std::fabs(k * y))) - std::max(k * y, 0.0);
    if (grad) float_backward(net, in, pass, static_cast<T>(k * (p - target)), *grad);
    return -(target * log_p + (1 - target) * log_q);
}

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

FloatNetwork<float> random_float_network(std::uint64_t seed) {
    FloatNetwork<float> net;
    Uniform u{splitmix64(seed ^ 0x4E4554ULL)};
    // About 30 inputs are active: first-layer sums of 0.5 +- 0.3.
    fill(net, INPUT_BIAS, INPUT_WEIGHTS, u, 0.4, 0.6);
    fill(net, INPUT_WEIGHTS, HIDDEN_BIAS, u, -0.1, 0.1);
    // 512 inputs of about 0.5: hidden sums of 0.5 +- 0.3.
    fill(net, HIDDEN_BIAS, HIDDEN_WEIGHTS, u, 0.4, 0.6);
    fill(net, HIDDEN_WEIGHTS, OUTPUT_BIAS, u, -0.04, 0.04);
    fill(net, OUTPUT_WEIGHTS, SIZE, u, -0.1, 0.1);
    return net;
}

void clip_to_integer_ranges(FloatNetwork<float> &net) {
    clip_range(net, INPUT_BIAS, HIDDEN_BIAS, INPUT_LIMIT);
    clip_range(net, HIDDEN_WEIGHTS, OUTPUT_BIAS, HIDDEN_LIMIT);
    clip_range(net, OUTPUT_WEIGHTS, SIZE, OUTPUT_LIMIT);
}
