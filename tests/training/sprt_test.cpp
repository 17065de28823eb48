#include <gtest/gtest.h>

#include <cmath>

#include "training/sprt.h"

namespace {

PairCounts counts(int zero, int half, int one, int one_half, int two) { return {{zero, half, one, one_half, two}}; }

// The LLR against values worked out apart from the code: with the pair
// scores x = 0, 1/4, 1/2, 3/4, 1, mean m and spread v over N pairs,
// s = 1 / (1 + 10^(-elo / 400)) (s(0) = 0.5, s(5) = 0.5071953,
// s(-5) = 0.4928047), LLR = N (s1 - s0) (2m - s0 - s1) / (2v).
TEST(Sprt, LogLikelihoodRatioOfPairCounts) {
    struct Case {
        const char *name;
        PairCounts pairs;
        double elo0, elo1, llr;
    } cases[] = {
        // m 0.5, v (20 * 1/16) / 100 = 0.0125: 100 * 0.0071953 * -0.0071953 / 0.025
        {"even, narrow", counts(0, 10, 80, 10, 0), 0, 5, -0.207077},
        // m 0.5, v 0.125: ten times the spread, a tenth of the LLR
        {"even, wide", counts(25, 0, 50, 0, 25), 0, 5, -0.0207077},
        // m 0.575, v 6.3125 / 100: 100 * 0.0071953 * (1.15 - 1.0071953) / 0.12625
        {"A ahead", counts(5, 10, 50, 20, 15), 0, 5, 0.813856},
        // the same pairs seen from B: m 0.425, 100 * 0.0071953 * (0.85 - 1.0071953) / 0.12625
        {"A behind", counts(15, 20, 50, 10, 5), 0, 5, -0.895867},
        // s1 - s0 = 0.0143906, s0 + s1 = 1: 100 * 0.0143906 * 0.15 / 0.12625
        {"A ahead, -5 against 5", counts(5, 10, 50, 20, 15), -5, 5, 1.709722},
        // m 0.525, v 7.8125 / 500 = 0.015625: 500 * 0.0071953 * 0.0428047 / 0.03125
        {"500 pairs", counts(0, 30, 400, 60, 10), 0, 5, 4.927758},
        {"no pairs", counts(0, 0, 0, 0, 0), 0, 5, 0},
        // every pair alike: no spread to measure by yet
        {"all draws", counts(0, 0, 40, 0, 0), 0, 5, 0},
        {"all wins", counts(0, 0, 0, 0, 40), 0, 5, 0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(sprt_llr(c.pairs, SprtTest{c.elo0, c.elo1, 0.05, 0.05}), c.llr, 1e-5) << c.name;
}

TEST(Sprt, BoundsAndVerdicts) {
    // log(0.05 / 0.95) and log(0.95 / 0.05); log(0.1 / 0.95) and log(0.9 / 0.05).
    const SprtBounds even = sprt_bounds(SprtTest{0, 5, 0.05, 0.05});
    EXPECT_NEAR(even.lower, -2.944439, 1e-6);
    EXPECT_NEAR(even.upper, 2.944439, 1e-6);
    const SprtBounds uneven = sprt_bounds(SprtTest{0, 5, 0.05, 0.1});
    EXPECT_NEAR(uneven.lower, -2.251292, 1e-6);
    EXPECT_NEAR(uneven.upper, 2.890372, 1e-6);
    EXPECT_EQ(sprt_verdict(2.95, even), SprtVerdict::H1);
    EXPECT_EQ(sprt_verdict(2.9, even), SprtVerdict::UNDECIDED);
    EXPECT_EQ(sprt_verdict(-2.9, even), SprtVerdict::UNDECIDED);
    EXPECT_EQ(sprt_verdict(-2.95, even), SprtVerdict::H0);
}

TEST(Sprt, SummaryLine) {
    const SprtTest t{0, 5, 0.05, 0.05};
    EXPECT_EQ(sprt_line(counts(0, 30, 400, 60, 10), t, 1000),
              "sprt: pairs 0: 0, 0.5: 30, 1: 400, 1.5: 60, 2: 10; llr 4.93 in [-2.94, 2.94]; H1 accepted");
    EXPECT_EQ(sprt_line(counts(5, 10, 50, 20, 15), t, 201),
              "sprt: pairs 0: 5, 0.5: 10, 1: 50, 1.5: 20, 2: 15; llr 0.81 in [-2.94, 2.94]; no decision after 201 games");
    EXPECT_EQ(sprt_progress(counts(15, 20, 50, 10, 5), t), "llr -0.90 (-2.94, 2.94)");
}

}  // namespace
