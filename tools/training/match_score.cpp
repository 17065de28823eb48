/*
 * Turns win, draw and loss counts into a score, an Elo difference and its interval, and match_line
 * formats them as one line.
 */
#include "training/match_score.h"

#include <cmath>
#include <cstdio>

namespace {

double elo_of(double score) { return -400.0 * std::log10(1.0 / score - 1.0); }

double bounded(double score, int games) {
    // In 10 games the edge is 0.05, so ten wins count as 0.95, about +512 Elo, instead of
    // infinity.
    const double edge = 0.5 / games;
    return score < edge ? edge : score > 1 - edge ? 1 - edge : score;
}

}  // namespace

EloEstimate elo_estimate(const MatchScore &m) {
    const int n = m.games();
    if (n == 0) return {0.5, 0, 0};
    const double s = (m.wins + 0.5 * m.draws) / n;
    const double variance =
        (m.wins * (1 - s) * (1 - s) + m.draws * (0.5 - s) * (0.5 - s) + m.losses * s * s) / n;
    const double se = std::sqrt(variance / n);
    const double low = bounded(s - 1.96 * se, n), high = bounded(s + 1.96 * se, n);
    return {s, elo_of(bounded(s, n)), (elo_of(high) - elo_of(low)) / 2};
}

std::string match_line(const MatchScore &m) {
    const EloEstimate e = elo_estimate(m);
    char text[160];
    // Adding 0.0 turns the negative zero of an even score into a positive one, which prints as +0.
    std::snprintf(text, sizeof text, "match: %d-%d-%d for A, score %.1f%%, elo %+.0f +/- %.0f", m.wins, m.draws,
                  m.losses, 100 * e.score, e.elo + 0.0, e.interval);
    return text;
}
