/*
 * Pins the number pattern_index gives for each side's four twelve-square regions: a base-3 sum in
 * which an own man adds its square's power of three, an enemy man subtracts it and an empty square
 * adds nothing. Hand-worked positions fix the square order and the signs, then 3000 random
 * positions compare the result with plain_pattern_index.
 */
#include <gtest/gtest.h>

#include <random>

#include "eval/patterns.h"
#include "eval/weights.h"
#include "eval_test_support.h"

namespace {

// Kings are masked out of both boards before pattern_index sees them, so the kings case in the
// table rests on this mask.
int index_of(int side, int region, const Position &p) {
    return pattern_index(side, region, p.black & ~p.kings, p.white & ~p.kings);
}

}  // namespace

TEST(PatternIndex, ExamplesOfTheDefinition) {
    struct Case {
        const char *name;
        Position position;
        int black[4];
        int white[4];
    };
    // A region's first square weighs 3^11 = 177147 and its twelfth 1. At the start own men fill
    // the first eight squares of each region, so the index is 265720 - (27 + 9 + 3 + 1) = 265680.
    const Case cases[] = {
        {"empty board", Position{}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"black man on 1", make_position({1}, {}, {}), {177147, 0, 0, 0}, {0, 0, 0, 0}},
        {"white man on 50", make_position({}, {50}, {}), {0, 0, 0, 0}, {177147, 0, 0, 0}},
        {"kings are not part of patterns", make_position({1, 7}, {50, 44}, {1, 7, 50, 44}), {0, 0, 0, 0}, {0, 0, 0, 0}},
        // Square 27 is the last (least significant) square of Black's region 0
        // and the 11th of region 1; White's regions 2 and 3 hold it 10th and 9th.
        {"white man on 27", make_position({}, {27}, {}), {-1, -3, 0, 0}, {0, 0, 9, 27}},
        {"black man on 24", make_position({24}, {}, {}), {0, 0, 9, 27}, {-1, -3, 0, 0}},
        {"start position region 0", start_position(), {265680, 265680, 265680, 265680}, {265680, 265680, 265680, 265680}},
    };
    for (const Case &c : cases) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_EQ(index_of(BLACK, r, c.position), c.black[r]) << c.name << ", Black's region " << r;
            EXPECT_EQ(index_of(WHITE, r, c.position), c.white[r]) << c.name << ", White's region " << r;
        }
    }
}

TEST(PatternIndex, AgreesWithSquareBySquareReading) {
    std::mt19937 rng(20261215);
    for (int n = 0; n < 3000; ++n) {
        const Position p = n % 2 ? random_middle_game(rng) : random_ending(rng);
        for (int side : {BLACK, WHITE})
            for (int r = 0; r < 4; ++r)
                ASSERT_EQ(index_of(side, r, p), plain_pattern_index(side, r, p)) << "side " << side << " region " << r;
    }
}

TEST(PatternIndex, FullRegionsReachTheEnds) {
    const std::vector<int> region0 = {1, 2, 6, 7, 11, 12, 16, 17, 21, 22, 26, 27};
    // Twelve own men sum to (3^12 - 1) / 2 = 265720, the upper end of the range; twelve enemy men
    // give its negative.
    EXPECT_EQ(index_of(BLACK, 0, make_position(region0, {}, {})), PATTERN_CENTRE);
    EXPECT_EQ(index_of(BLACK, 0, make_position({}, region0, {})), -PATTERN_CENTRE);
    EXPECT_EQ(index_of(WHITE, 0, colour_reversed(make_position(region0, {}, {}))), PATTERN_CENTRE);
}

TEST(PatternIndex, RegionSelfCheckPasses) { EXPECT_TRUE(region_tables_self_check()); }
