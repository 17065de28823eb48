/*
 * Checks the score, Elo difference and interval worked out from a match's wins, draws and losses
 * for A, and the line that reports them. All wins and no games at all are included, as the plain
 * formulas break down there.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "training/match_score.h"

namespace {

TEST(MatchScore, EloAndIntervalOnFixedTotals) {
    struct Case {
        // A draw is half a point: 300-60-40 gives (300 + 30) / 400 = 0.825.
        MatchScore m;
        double score, elo, interval;
    } cases[] = {
        {{10, 0, 10}, 0.5, 0, 0},          // interval checked below
        {{300, 60, 40}, 0.825, 269.37, 0},  // -400 log10(1/0.825 - 1)
        {{40, 60, 300}, 0.175, -269.37, 0},
        {{76, 0, 24}, 0.76, 200.2, 0},
    };
    for (const Case &c : cases) {
        const EloEstimate e = elo_estimate(c.m);
        EXPECT_NEAR(e.score, c.score, 1e-9);
        EXPECT_NEAR(e.elo, c.elo, 0.1);
        EXPECT_GT(e.interval, 0);
    }
    // 10-0-10: se = 0.5 / sqrt(20); the interval is elo(0.5 + 1.96 se).
    const double d = 1.96 * 0.5 / std::sqrt(20.0);
    EXPECT_NEAR(elo_estimate({10, 0, 10}).interval, 400 * std::log10((0.5 + d) / (0.5 - d)), 1e-6);
    // Draws narrow the interval.
    EXPECT_LT(elo_estimate({5, 10, 5}).interval, elo_estimate({10, 0, 10}).interval);
}

TEST(MatchScore, AllWinsStayFinite) {
    const EloEstimate e = elo_estimate({20, 0, 0});
    EXPECT_NEAR(e.score, 1.0, 1e-9);
    // A score of 1 has no finite Elo, so half a point is taken off for this value alone: 1 - 0.5 /
    // 20 = 0.975, about +636.
    EXPECT_NEAR(e.elo, -400 * std::log10(1 / (1 - 0.5 / 20) - 1), 1e-6);
    EXPECT_TRUE(std::isfinite(e.interval));
}

TEST(MatchScore, Line) {
    EXPECT_EQ(match_line({300, 60, 40}), "match: 300-60-40 for A, score 82.5%, elo +269 +/- 39");
    EXPECT_EQ(match_line({10, 0, 10}), "match: 10-0-10 for A, score 50.0%, elo +0 +/- 163");
    EXPECT_EQ(match_line({0, 0, 0}), "match: 0-0-0 for A, score 50.0%, elo +0 +/- 0");
}

}  // namespace
