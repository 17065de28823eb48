#include "training/sprt.h"

#include <cmath>
#include <cstdio>
#include <numeric>

namespace {

// The expected score of a player `elo` stronger, in the logistic model.
double expected_score(double elo) { return 1.0 / (1.0 + std::pow(10.0, -elo / 400.0)); }

}  // namespace

int PairCounts::pairs() const { return std::accumulate(by_half_points.begin(), by_half_points.end(), 0); }

SprtBounds sprt_bounds(const SprtTest &t) {
    return {std::log(t.beta / (1 - t.alpha)), std::log((1 - t.beta) / t.alpha)};
}

// Each pair gives A a score x, its points over 2: 0, 1/4, 1/2, 3/4 or 1.
// Over many pairs the mean of x is close to normal, so we treat the N pair
// scores as draws from a normal law with the spread the pairs show,
//     m = sum of x / N,   v = sum of (x - m)^2 / N,
// and a mean of s0 = E(elo0) under H0 and s1 = E(elo1) under H1, where
// E(d) = 1 / (1 + 10^(-d / 400)). The log of the ratio of the two normal
// likelihoods is then
//     sum over pairs of ((x - s0)^2 - (x - s1)^2) / (2 v)
//   = N (s1 - s0) (2 m - s0 - s1) / (2 v):
// it grows when the mean score lies nearer s1 than s0, and it grows faster
// when the pairs vary less. Pairs, not single games, are the samples: the
// two games of an opening are not independent (a lopsided opening tends to
// win for whoever has the better side in both), and a pair cancels that.
// While every pair has ended alike there is no spread to weigh the mean
// with (v = 0): the LLR stays 0 until two pairs differ.
double sprt_llr(const PairCounts &pairs, const SprtTest &t) {
    const int n = pairs.pairs();
    if (n == 0) return 0;
    const auto &c = pairs.by_half_points;
    double sum = 0;
    for (std::size_t i = 0; i < c.size(); ++i) sum += c[i] * static_cast<double>(i) / 4;
    const double m = sum / n;
    double spread = 0;
    for (std::size_t i = 0; i < c.size(); ++i) spread += c[i] * std::pow(static_cast<double>(i) / 4 - m, 2);
    const double v = spread / n;
    if (v <= 0) return 0;
    const double s0 = expected_score(t.elo0), s1 = expected_score(t.elo1);
    return n * (s1 - s0) * (2 * m - s0 - s1) / (2 * v);
}

SprtVerdict sprt_verdict(double llr, const SprtBounds &bounds) {
    if (llr >= bounds.upper) return SprtVerdict::H1;
    if (llr <= bounds.lower) return SprtVerdict::H0;
    return SprtVerdict::UNDECIDED;
}

std::string sprt_line(const PairCounts &pairs, const SprtTest &t, int games) {
    const SprtBounds b = sprt_bounds(t);
    const double llr = sprt_llr(pairs, t);
    const SprtVerdict v = sprt_verdict(llr, b);
    const std::string decision = v == SprtVerdict::H1   ? "H1 accepted"
                                 : v == SprtVerdict::H0 ? "H0 accepted"
                                                        : "no decision after " + std::to_string(games) + " games";
    const auto &c = pairs.by_half_points;
    char text[200];
    std::snprintf(text, sizeof text, "sprt: pairs 0: %d, 0.5: %d, 1: %d, 1.5: %d, 2: %d; llr %.2f in [%.2f, %.2f]; ", c[0],
                  c[1], c[2], c[3], c[4], llr + 0.0, b.lower, b.upper);
    return text + decision;
}

std::string sprt_progress(const PairCounts &pairs, const SprtTest &t) {
    const SprtBounds b = sprt_bounds(t);
    char text[80];
    std::snprintf(text, sizeof text, "llr %.2f (%.2f, %.2f)", sprt_llr(pairs, t) + 0.0, b.lower, b.upper);
    return text;
}
