/*
 * Fits the evaluation's weight pairs to recorded game positions. Quiet positions become samples
 * that hold table indexes and phase shares, so a score can be recomputed cheaply whenever the
 * weights change. The scale K is fitted first, from game results and the starting weights, because
 * the targets may mix in search scores that need K. Whole games are then set aside, newton_step
 * runs over the rest once per epoch, and the weights are rounded to file values before the final
 * losses are measured.
 */
#include "training/trainer.h"

#include <cmath>

#include "board/movegen.h"
#include "eval/baseline_weights.h"
#include "eval/eval_terms.h"
#include "training/game_seed.h"

namespace {

// One quiet position reduced to what the score depends on.
struct Sample {
    std::int32_t entry[2 * PATTERN_REGIONS];  // black entries (+), then white entries (-)
    std::int16_t term[TERM_COUNT];
    float opening_share;                      // factor * phase / 80
    float endgame_share;                      // factor * (80 - phase) / 80
    float target;                             // expected result for Black, 0..1
    float result;                             // the game's result for Black, 0..1
    float weight;                             // how many positions this one counts for
};

// Parameters in evaluation units: pair j of the file is (w[2j], w[2j+1]) / 50.
struct Model {
    std::vector<double> w;
    // The opening and endgame halves of a pair lie side by side, so even indexes are opening
    // weights and odd ones endgame weights; newton_step relies on this.
    explicit Model(const std::vector<WeightPair> &pairs) : w(2 * pairs.size()) {
        for (std::size_t j = 0; j < pairs.size(); ++j) {
            w[2 * j] = pairs[j].opening / 50.0;
            w[2 * j + 1] = pairs[j].endgame / 50.0;
        }
    }
    double score(const Sample &s) const {
        double o = 0, e = 0;
        for (int k = 0; k < 2 * PATTERN_REGIONS; ++k) {
            const double sign = k < PATTERN_REGIONS ? 1 : -1;
            o += sign * w[2 * static_cast<std::size_t>(s.entry[k])];
            e += sign * w[2 * static_cast<std::size_t>(s.entry[k]) + 1];
        }
        for (int i = 0; i < TERM_COUNT; ++i) {
            o += s.term[i] * w[2 * static_cast<std::size_t>(BALANCE_TERM + i)];
            e += s.term[i] * w[2 * static_cast<std::size_t>(BALANCE_TERM + i) + 1];
        }
        return o * s.opening_share + e * s.endgame_share;
    }
};

double sigmoid(double x) { return 1.0 / (1.0 + std::exp(-x)); }

// Beyond 1500 the evaluation divides the whole score by 8.
double compressed(double s, double &slope) {
    slope = 1;
    // The comma operator sets the slope before the value is returned: 2000 gives 1750 with slope
    // 0.125. newton_step needs the slope for the chain rule.
    if (s > 1500) return slope = 0.125, 1500 + s / 8;
    if (s < -1500) return slope = 0.125, -1500 + s / 8;
    return s;
}

double loss_of(double target, double p) {
    // The small offset keeps the logarithm finite when p reaches 0 or 1.
    const double eps = 1e-12;
    return -(target * std::log(p + eps) + (1 - target) * std::log(1 - p + eps));
}

// Mean loss against the training target, or against the game results.
double mean_loss(const Model &m, const std::vector<Sample> &samples, double k, bool results = false) {
    // No samples gives 0 instead of a division by zero, so a held-out loss of 0 can simply mean
    // that nothing was held out.
    if (samples.empty()) return 0;
    double total = 0, weights = 0, slope;
    for (const Sample &s : samples) {
        total += s.weight * loss_of(results ? s.result : s.target, sigmoid(k * compressed(m.score(s), slope)));
        weights += s.weight;
    }
    return total / weights;
}

// The evaluation's scaling of endings with kings on both sides; 0 when the
// score is fixed at +1 / -1 there and the position says nothing about weights.
double ending_factor(const Position &p, int phase) {
    const int bk = bit_count(p.black & p.kings), wk = bit_count(p.white & p.kings);
    if (phase > 40 || bk == 0 || wk == 0) return 1;
    const int fewer = bk < wk ? bk : wk;
    double f = 3.0 / (fewer + 3);
    const int tb = bit_count(p.black), tw = bit_count(p.white);
    const int most = tb > tw ? tb : tw;
    // A lead of three or more pieces, or a side with more than five, gets no further division.
    // Past this test and the next, most is 4 or 5, which keeps the row index below at 0 or 1.
    if (tb - tw <= -3 || tb - tw >= 3 || most > 5) return f;
    if (most <= 3) return 0;
    // With four pieces and one king on each side, f is 3 / 4, most is 4 and u is 0 + 1, so the
    // divisor is 4 and the factor 0.1875.
    const int u = (fewer >= 2 ? 1 : 0) + (bk == wk ? 1 : 0);
    static constexpr int DIVISOR[2][3] = {{2, 4, 16}, {1, 2, 4}};
    return f / DIVISOR[most - 4][u];
}

bool make_sample(const TrainingRecord &r, double k, const TrainOptions &o, Sample &s) {
    EvalTerms t;
    compute_eval_terms(r.position, t);
    const double f = ending_factor(r.position, t.phase);
    // A factor of 0 would make both shares 0, so the sample could move no weight; it is dropped.
    if (f == 0) return false;
    for (int reg = 0; reg < PATTERN_REGIONS; ++reg) {
        // Each region has its own run of PATTERN_PAIRS pairs, and the index counts from
        // PATTERN_CENTRE within that run.
        s.entry[reg] = reg * PATTERN_PAIRS + PATTERN_CENTRE + t.black_index[reg];
        s.entry[PATTERN_REGIONS + reg] = reg * PATTERN_PAIRS + PATTERN_CENTRE + t.white_index[reg];
    }
    for (int i = 0; i < TERM_COUNT; ++i) s.term[i] = static_cast<std::int16_t>(t.term[i]);
    // With a factor of 1, phase 20 gives shares of 0.25 for the opening and 0.75 for the endgame.
    s.opening_share = static_cast<float>(f * t.phase / 80.0);
    s.endgame_share = static_cast<float>(f * (80 - t.phase) / 80.0);
    const double result = r.result / 2.0;
    // For a win, a score_share of 0.25 and a sigmoid of 0.6, the target is 0.75 * 1 + 0.25 * 0.6 =
    // 0.9.
    s.target = static_cast<float>((1 - o.score_share) * result + o.score_share * sigmoid(k * r.score));
    s.result = static_cast<float>(result);
    s.weight = static_cast<float>(r.result == RESULT_DRAW ? 1.0 : o.decisive_weight);
    return true;
}

// K that fits the starting weights best (golden-section search on log K).
double fit_scale(const Model &m, const std::vector<Sample> &samples) {
    double lo = std::log(1e-4), hi = std::log(0.05);
    const double g = (std::sqrt(5.0) - 1) / 2;
    // Each step drops the end beyond the worse of two inner points and keeps about 0.618 of the
    // interval. This finds the minimum if the loss has just one between the bounds, and costs two
    // passes over the samples.
    for (int i = 0; i < 40; ++i) {
        const double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
        if (mean_loss(m, samples, std::exp(a)) < mean_loss(m, samples, std::exp(b))) hi = b;
        else lo = a;
    }
    return std::exp((lo + hi) / 2);
}

// One damped diagonal Newton step over all samples.
// Pattern weights are pulled toward 0, the single terms toward where they
// started (kings are rare in games and their terms would wander).
void newton_step(Model &m, const Model &start, const std::vector<Sample> &samples, double k, double rate,
                 double prior, std::vector<double> &grad, std::vector<double> &curv) {
    std::fill(grad.begin(), grad.end(), 0.0);
    std::fill(curv.begin(), curv.end(), 0.0);
    for (const Sample &s : samples) {
        double slope;
        const double p = sigmoid(k * compressed(m.score(s), slope));
        const double d = s.weight * k * slope * (p - s.target);                       // dloss / dscore
        // The floor of 0.01 keeps the curvature from vanishing where p is near 0 or 1, which would
        // make the division in the step blow up.
        const double h = s.weight * k * k * slope * slope * std::fmax(p * (1 - p), 0.01);  // d2loss / dscore2
        const double share[2] = {s.opening_share, s.endgame_share};
        for (int half = 0; half < 2; ++half) {
            for (int j = 0; j < 2 * PATTERN_REGIONS; ++j) {
                const std::size_t at = 2 * static_cast<std::size_t>(s.entry[j]) + half;
                // White's entries count against the score, so their gradient changes sign; the
                // curvature uses the square and does not.
                const double c = (j < PATTERN_REGIONS ? 1 : -1) * share[half];
                grad[at] += d * c;
                curv[at] += h * c * c;
            }
            for (int i = 0; i < TERM_COUNT; ++i) {
                const std::size_t at = 2 * static_cast<std::size_t>(BALANCE_TERM + i) + half;
                const double c = s.term[i] * share[half];
                grad[at] += d * c;
                curv[at] += h * c * c;
            }
        }
    }
    const std::size_t men = 2 * static_cast<std::size_t>(MEN_TERM);
    for (std::size_t at = 0; at < m.w.size(); ++at) {
        // The men pair is fixed because it sets the value of a man. A weight that no sample
        // touched has no curvature and keeps its starting value; even the prior does not move it.
        if (at == men || at == men + 1 || curv[at] == 0) continue;
        const double pull = at < 2 * static_cast<std::size_t>(BALANCE_TERM) ? m.w[at] : m.w[at] - start.w[at];
        // All weights move at once and share the same error, so only a part of the step is taken.
        // With gradient 1, prior 2, pull 0.5, curvature 8 and rate 0.15, the weight falls by 0.15
        // * 2 / 10 = 0.03.
        m.w[at] -= rate * (grad[at] + prior * pull) / (curv[at] + prior + 1e-12);
    }
}

// Values are stored in fiftieths: 1.234 units becomes 62. Clamping comes before the cast, since a
// double outside the range of int16 has no defined conversion.
std::int16_t to_file_value(double units) {
    const double v = std::round(units * 50);
    return static_cast<std::int16_t>(v > 32767 ? 32767 : v < -32767 ? -32767 : v);
}

bool start_weights(const std::string &init, const LogSink &log, std::vector<WeightPair> &pairs, std::string &error) {
    if (init.empty()) {
        pairs = baseline_weights();
        return true;
    }
    EvalWeights loaded;
    if (load_weights(init, loaded, log) != 0) {
        error = "cannot load the starting weights " + init;
        return false;
    }
    pairs.assign(loaded.begin(), loaded.end());
    return true;
}

}  // namespace

// Both sides are tested, whoever is to move, so a capture threatened by the side not to move also
// rules a position out.
bool is_quiet(const Position &p) { return !has_capture(p, BLACK) && !has_capture(p, WHITE); }

bool train_weights(const TrainOptions &o, const std::vector<TrainingRecord> &records, std::vector<WeightPair> &out,
                   TrainReport &report, std::string &error) {
    std::vector<WeightPair> pairs;
    if (!start_weights(o.init, o.log, pairs, error)) return false;
    if (men_divisor(pairs[MEN_TERM]) == 0) {
        error = "the starting weights give a man no value";
        return false;
    }
    Model m(pairs);
    report = {};
    report.positions = static_cast<long>(records.size());
    std::vector<const TrainingRecord *> quiet;
    for (const TrainingRecord &r : records)
        if (is_quiet(r.position)) quiet.push_back(&r);
    report.quiet = static_cast<long>(quiet.size());
    // K from the results alone, then the samples with their targets.
    std::vector<Sample> fitted, held_out, plain;
    TrainOptions results_only = o;
    // With no share for the search score the target is the plain result, so the K of 0 passed
    // below has no effect.
    results_only.score_share = 0;
    for (const TrainingRecord *r : quiet) {
        Sample s;
        if (make_sample(*r, 0, results_only, s)) plain.push_back(s);
    }
    if (plain.size() < 10) {
        error = "fewer than 10 quiet positions to fit";
        return false;
    }
    const double k = fit_scale(m, plain);
    report.scale = k;
    // The share becomes a threshold out of a million: 0.1 gives 100000.
    const std::uint64_t cut = static_cast<std::uint64_t>(o.holdout * 1e6);
    for (const TrainingRecord *r : quiet) {
        Sample s;
        if (!make_sample(*r, k, o, s)) continue;
        // The choice depends only on the seed and the game number, so positions of one game stay
        // together and a rerun with the same seed splits alike.
        const bool hold = splitmix64(o.seed ^ splitmix64(static_cast<std::uint64_t>(r->game))) % 1000000 < cut;
        (hold ? held_out : fitted).push_back(s);
    }
    report.fitted = static_cast<long>(fitted.size());
    report.held_out = static_cast<long>(held_out.size());
    report.fitted_loss_before = mean_loss(m, fitted, k);
    report.held_out_loss_before = mean_loss(m, held_out, k);
    report.held_out_result_loss_before = mean_loss(m, held_out, k, true);
    // A position of weight 1 with p = 0.5 and a share of 0.5 adds k * k * 0.25 * 0.25 to the
    // curvature of a pattern weight; l2 multiplies that.
    const double prior = o.l2 * k * k * 0.25 * 0.25;  // l2 positions' worth of curvature
    std::vector<double> grad(m.w.size()), curv(m.w.size());
    // This copy must be taken before the first epoch, as the single terms are pulled back toward
    // it.
    const Model start = m;
    for (int epoch = 0; epoch < o.epochs; ++epoch) newton_step(m, start, fitted, k, o.rate, prior, grad, curv);
    out.resize(pairs.size());
    for (std::size_t j = 0; j < pairs.size(); ++j)
        out[j] = {to_file_value(m.w[2 * j]), to_file_value(m.w[2 * j + 1])};
    // The men pair is copied as it came, so no rounding can change it.
    out[MEN_TERM] = pairs[MEN_TERM];
    // The losses afterwards are those of the rounded and clamped weights that the caller receives,
    // with K unchanged.
    Model rounded(out);
    report.fitted_loss_after = mean_loss(rounded, fitted, k);
    report.held_out_loss_after = mean_loss(rounded, held_out, k);
    report.held_out_result_loss_after = mean_loss(rounded, held_out, k, true);
    return true;
}
