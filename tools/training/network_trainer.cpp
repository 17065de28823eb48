#include "training/network_trainer.h"

#include <chrono>
#include <cmath>

#include "eval/evaluate.h"
#include "platform/parallel_jobs.h"
#include "training/game_seed.h"

namespace {

// Gradient parts of a batch: fixed, so that sums do not depend on the threads.
constexpr int PARTS = 8;

// The output layer's parameters must travel further than the others (a few
// hundred units of score from hidden units of 0..1) and are few: they take
// larger steps. A step of the hidden layer's weights moves each of its sums
// by up to 512 of them, so that layer cannot take large ones.
constexpr float OUTPUT_RATE = 30;

struct Adam {
    std::vector<float> m, v;  // as long as the network's parameters
    long steps = 0;

    void step(FloatNetwork<float> &net, const std::vector<float> &grad, double rate) {
        constexpr double B1 = 0.9, B2 = 0.999, EPS = 1e-8;
        ++steps;
        const double c1 = 1 - std::pow(B1, static_cast<double>(steps));
        const double c2 = 1 - std::pow(B2, static_cast<double>(steps));
        const float lr = static_cast<float>(rate * std::sqrt(c2) / c1);
        const float out_lr = lr * OUTPUT_RATE;
        m.resize(net.p.size(), 0.0f);
        v.resize(net.p.size(), 0.0f);
        for (std::size_t i = 0; i < net.p.size(); ++i) {
            const float step_lr = i >= net.at.output_bias ? out_lr : lr;
            m[i] = static_cast<float>(B1 * m[i] + (1 - B1) * grad[i]);
            v[i] = static_cast<float>(B2 * v[i] + (1 - B2) * grad[i] * grad[i]);
            net.p[i] -= step_lr * m[i] / (std::sqrt(v[i]) + static_cast<float>(EPS));
        }
    }
};

// A Fisher-Yates shuffle on splitmix64, the same on every machine.
void shuffle(std::vector<std::uint32_t> &order, std::uint64_t seed) {
    std::uint64_t state = splitmix64(seed);
    for (std::size_t i = order.size(); i > 1; --i) {
        state = splitmix64(state);
        std::swap(order[i - 1], order[state % i]);
    }
}

// Calls part(0..PARTS-1), part i on thread i % threads. False when a thread
// could not be started.
bool for_parts(int threads, const std::function<void(int)> &part) {
    if (threads <= 1) {
        for (int i = 0; i < PARTS; ++i) part(i);
        return true;
    }
    return run_jobs(threads, [&](int t) {
        for (int i = t; i < PARTS; i += threads) part(i);
        return true;
    });
}

// The positions of part `i` of [begin, end).
std::size_t part_edge(std::size_t begin, std::size_t end, int i) { return begin + (end - begin) * i / PARTS; }

struct Workspace {
    std::vector<std::vector<float>> grads = std::vector<std::vector<float>>(PARTS);
    double losses[PARTS] = {};
    std::vector<float> total;
};

// One Adam step over order[begin, end); the loss summed over those positions
// (before the step), or a negative number when threads could not start.
double batch_step(FloatNetwork<float> &net, Adam &adam, Workspace &w, const std::vector<NetworkSample> &samples,
                  const std::vector<std::uint32_t> &order, std::size_t begin, std::size_t end, double scale,
                  double rate, int threads) {
    // The pass runs on the parameters as the network file will hold them;
    // their gradient moves the float parameters (a straight-through
    // estimate), so that training sees what rounding does to the score.
    const FloatNetwork<float> grid = on_integer_grid(net);
    const bool started = for_parts(threads, [&](int i) {
        std::vector<float> &g = w.grads[static_cast<std::size_t>(i)];
        g.assign(net.p.size(), 0.0f);
        double loss = 0;
        for (std::size_t k = part_edge(begin, end, i); k < part_edge(begin, end, i + 1); ++k) {
            const NetworkSample &s = samples[order[k]];
            loss += float_sample_loss(grid, network_inputs(s.position, s.side), s.target, scale, &g);
        }
        w.losses[i] = loss;
    });
    if (!started) return -1;
    const float share = 1.0f / static_cast<float>(end - begin);
    double loss = 0;
    w.total.assign(net.p.size(), 0.0f);
    for (int i = 0; i < PARTS; ++i) {
        loss += w.losses[i];
        const std::vector<float> &g = w.grads[static_cast<std::size_t>(i)];
        for (std::size_t j = 0; j < g.size(); ++j) w.total[j] += g[j] * share;
    }
    adam.step(net, w.total, rate);
    clip_to_integer_ranges(net);
    return loss;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One pass over the fitted positions in the order of the epoch's seed.
bool train_epoch(FloatNetwork<float> &net, Adam &adam, const NetworkTrainOptions &o, const SampleSplit &split,
                 int epoch, NetworkEpoch &e) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::uint32_t> order(split.fitted.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    shuffle(order, o.seed ^ splitmix64(static_cast<std::uint64_t>(epoch) + 1));
    const std::size_t batch = static_cast<std::size_t>(o.batch);
    const double steps = static_cast<double>(o.epochs) * static_cast<double>((order.size() + batch - 1) / batch);
    Workspace w;
    double total = 0;
    for (std::size_t begin = 0; begin < order.size(); begin += batch) {
        const std::size_t end = std::min(order.size(), begin + batch);
        const double rate = o.rate * (1 - 0.9 * static_cast<double>(adam.steps) / steps);
        const double loss = batch_step(net, adam, w, split.fitted, order, begin, end, split.scale, rate, o.threads);
        if (loss < 0) return false;
        total += loss;
    }
    e.epoch = epoch + 1;
    e.fitted_loss = total / static_cast<double>(order.size());
    e.held_out_loss = float_mean_loss(on_integer_grid(net), split.held_out, split.scale, o.threads);
    e.seconds = seconds_since(start);
    return true;
}

}  // namespace

double float_mean_loss(const FloatNetwork<float> &net, const std::vector<NetworkSample> &samples, double scale,
                       int threads) {
    if (samples.empty()) return 0;
    double losses[PARTS] = {};
    const auto part = [&](int i) {
        double loss = 0;
        for (std::size_t k = part_edge(0, samples.size(), i); k < part_edge(0, samples.size(), i + 1); ++k) {
            const NetworkSample &s = samples[k];
            loss += float_sample_loss<float>(net, network_inputs(s.position, s.side), s.target, scale, nullptr);
        }
        losses[i] = loss;
    };
    if (!for_parts(threads, part)) for_parts(1, part);  // every part again, on this thread
    double total = 0;
    for (double l : losses) total += l;
    return total / static_cast<double>(samples.size());
}

double pattern_mean_loss(const EvalWeights &weights, const std::vector<NetworkSample> &samples, double scale) {
    if (samples.empty()) return 0;
    double loss = 0;
    for (const NetworkSample &s : samples) {
        PieceCounts pc;
        fill_piece_counts(s.position, pc);
        const double p = 1 / (1 + std::exp(-scale * evaluate(weights, s.position, s.side, pc)));
        loss -= s.target * std::log(p + 1e-12) + (1 - s.target) * std::log(1 - p + 1e-12);
    }
    return loss / static_cast<double>(samples.size());
}

bool train_network(const NetworkTrainOptions &o, const std::vector<TrainingRecord> &records, Network &out,
                   NetworkTrainReport &report, std::string &error,
                   const std::function<void(const NetworkEpoch &)> &on_epoch) {
    const SampleSplit split = network_samples(records, o.holdout, o.score_share, o.seed);
    report = {};
    report.positions = split.positions;
    report.quiet = split.quiet;
    report.fitted = static_cast<long>(split.fitted.size());
    report.held_out = static_cast<long>(split.held_out.size());
    report.scale = split.scale;
    if (split.fitted.size() < 10) return error = "fewer than 10 quiet positions to fit", false;
    if (!network_size_allowed(o.size)) return error = "sizes not allowed: " + network_size_text(o.size), false;
    if (o.init && !(o.init->size == o.size))
        return error = "the starting network's sizes are " + network_size_text(o.init->size) + ", not " +
                       network_size_text(o.size), false;
    FloatNetwork<float> net = o.init ? dequantise_network(*o.init) : random_float_network(o.seed, o.size);
    report.held_out_loss_before = float_mean_loss(net, split.held_out, split.scale, o.threads);
    Adam adam;
    for (int epoch = 0; epoch < o.epochs; ++epoch) {
        NetworkEpoch e;
        if (!train_epoch(net, adam, o, split, epoch, e)) return error = "cannot start the training threads", false;
        report.epochs.push_back(e);
        if (on_epoch) on_epoch(e);
    }
    out = quantise_network(net);
    const std::vector<NetworkSample> &checked = split.held_out.empty() ? split.fitted : split.held_out;
    report.check = check_quantisation(on_integer_grid(net), out, checked, split.scale);
    if (o.compare) report.compared_loss = pattern_mean_loss(*o.compare, checked, split.scale);
    return true;
}
