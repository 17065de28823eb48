/*
 * Turns training records into samples for the network, split into fitted and held-out games. The
 * order matters: quiet records are first divided by game, then the scale is fitted on the fitted
 * part alone, and only then are targets computed, since each target uses that scale. Held-out
 * results therefore have no influence on K.
 */
#include "training/network_samples.h"

#include <cmath>

#include "training/game_seed.h"
#include "training/trainer.h"

namespace {

double sigmoid(double x) { return 1.0 / (1.0 + std::exp(-x)); }

// Search score and result from the side to move's point of view.
int side_score(const TrainingRecord &r) { return r.side == BLACK ? r.score : -r.score; }
// Results are stored as Black's points: 2 becomes 1.0 with Black to move and 0.0 with White to
// move.
double side_result(const TrainingRecord &r) {
    const double black = r.result / 2.0;
    return r.side == BLACK ? black : 1 - black;
}

double result_loss(const std::vector<const TrainingRecord *> &records, double k) {
    double total = 0;
    for (const TrainingRecord *r : records) {
        const double p = sigmoid(k * side_score(*r)), t = side_result(*r);
        total -= t * std::log(p + 1e-12) + (1 - t) * std::log(1 - p + 1e-12);
    }
    return total / static_cast<double>(records.size());
}

// The K whose sigmoid(K * score) predicts the results best (golden-section
// search on log K).
double fit_scale(const std::vector<const TrainingRecord *> &records) {
    // The fallback also keeps result_loss from dividing by zero records.
    if (records.empty()) return 0.005;
    double lo = std::log(1e-4), hi = std::log(0.05);
    const double g = (std::sqrt(5.0) - 1) / 2;
    // Each round keeps about 0.618 of the interval, so 40 rounds shrink its width of 6.2 to about
    // 3e-8.
    for (int i = 0; i < 40; ++i) {
        const double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
        if (result_loss(records, std::exp(a)) < result_loss(records, std::exp(b))) hi = b;
        else lo = a;
    }
    return std::exp((lo + hi) / 2);
}

}  // namespace

SampleSplit network_samples(const std::vector<TrainingRecord> &records, double holdout, double score_share,
                            std::uint64_t seed) {
    SampleSplit split;
    split.positions = static_cast<long>(records.size());
    const std::uint64_t cut = static_cast<std::uint64_t>(holdout * 1e6);
    std::vector<const TrainingRecord *> fitted, held_out;
    for (const TrainingRecord &r : records) {
        if (!is_quiet(r.position)) continue;
        // The hash depends only on seed and game number, so all positions of a game land on the
        // same side. A holdout of 0.1 gives a cut of 100000 out of 1000000.
        const bool hold = splitmix64(seed ^ splitmix64(static_cast<std::uint64_t>(r.game))) % 1000000 < cut;
        (hold ? held_out : fitted).push_back(&r);
    }
    split.quiet = static_cast<long>(fitted.size() + held_out.size());
    split.scale = fit_scale(fitted);
    const auto sample = [&](const TrainingRecord &r) {
        NetworkSample s;
        s.position = r.position;
        s.side = static_cast<std::uint8_t>(r.side);
        const double result = side_result(r);
        s.result = static_cast<float>(result);
        // With a score_share of 0.25, a win and an expectancy of 0.6 give 0.75 + 0.15 = 0.9.
        s.target = static_cast<float>((1 - score_share) * result + score_share * sigmoid(split.scale * side_score(r)));
        return s;
    };
    for (const TrainingRecord *r : fitted) split.fitted.push_back(sample(*r));
    for (const TrainingRecord *r : held_out) split.held_out.push_back(sample(*r));
    return split;
}
