// The network's score: the side to move's view first, the piece-count
// bucket, the layers' scaling, and the same score for a position and its
// colour-reversed twin.

#include <gtest/gtest.h>

#include <random>

#include "eval_test_support.h"
#include "eval/network_features.h"
#include "eval/network_init.h"
#include "eval/network_score.h"

namespace {

// Every accumulator sum of a view counts the men of that view's own side;
// hidden unit 0 of bucket `bucket` adds the side to move's sums and
// subtracts the other side's, the output turns each 4 of it into 25 units:
// 25 units per man of difference when the side to move is ahead, else 0.
Network men_difference_network(int bucket) {
    Network n = zero_network({256, 32});
    const int width = n.size.width, hidden = n.size.hidden, inputs = n.size.head_inputs();
    for (int view : {BLACK, WHITE})
        for (int square = 0; square < 50; ++square)
            for (int j = 0; j < width; ++j) n.input_weights[network_feature(view, view, false, square) * width + j] = 1;
    std::int8_t *unit0 = n.hidden_weights.data() + static_cast<std::size_t>(bucket * hidden * inputs);
    for (int i = 0; i < inputs; ++i) unit0[i] = i < width ? 1 : -1;
    n.output_weights[bucket * hidden] = 1600;  // 256 * diff >> 6 = 4 * diff; 4 * diff * 1600 / 256 = 25 * diff
    return n;
}

int score_of(const Network &net, const Position &p, int side) {
    Accumulator acc;
    refresh_accumulator(net, p, acc);
    return network_score(net, acc, p, side);
}

TEST(NetworkScore, SideToMoveViewComesFirstAndTheBucketFollowsThePieces) {
    // White 5 men, Black 3: 8 pieces, bucket 0.
    const Position few = make_position({1, 2, 3}, {46, 47, 48, 49, 50}, {});
    // White 14 men, Black 10: 24 pieces, bucket 2.
    const Position many = make_position({1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                                        {31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44}, {});
    struct Case {
        const Position *p;
        int bucket_of_network;
        int side;
        int expected;
    };
    const Case cases[] = {
        {&few, 0, WHITE, 50}, {&few, 0, BLACK, 0},      // two men ahead; behind clips to 0
        {&many, 2, WHITE, 100}, {&many, 2, BLACK, 0},
        {&few, 1, WHITE, 0},   {&many, 0, WHITE, 0},     // another bucket's head is all zero
    };
    for (const Case &c : cases) {
        const Network net = men_difference_network(c.bucket_of_network);
        EXPECT_EQ(score_of(net, *c.p, c.side), c.expected) << "bucket " << c.bucket_of_network << " side " << c.side;
    }
}

TEST(NetworkScore, KingsAndMenAreDifferentInputs) {
    const Network net = men_difference_network(0);
    // Kings count for nothing in this network: two of White's three men crowned leave it level.
    EXPECT_EQ(score_of(net, make_position({1}, {30, 40, 45}, {}), WHITE), 50);
    EXPECT_EQ(score_of(net, make_position({1}, {30, 40, 45}, {40, 45}), WHITE), 0);
}

TEST(NetworkScore, ColourReversedPositionsScoreAlike) {
    const Network net = random_network(9);
    std::mt19937 rng(21);
    int nonzero = 0;
    for (int i = 0; i < 300; ++i) {
        const Position p = i % 2 ? random_middle_game(rng) : random_ending(rng);
        for (int side : {BLACK, WHITE}) {
            const int s = score_of(net, p, side);
            EXPECT_EQ(s, score_of(net, colour_reversed(p), side ^ 1)) << "position " << i << " side " << side;
            EXPECT_EQ(s % 2, 0);
            EXPECT_LE(s < 0 ? -s : s, NETWORK_SCORE_LIMIT);
            nonzero += s != 0;
        }
    }
    EXPECT_GT(nonzero, 300);
}

TEST(NetworkScore, LargeOutputsStopAtTheLimit) {
    Network net = zero_network();
    const Position p = start_position();
    for (int sign : {1, -1}) {
        for (auto &b : net.output_bias) b = sign * 2000000000;
        EXPECT_EQ(score_of(net, p, WHITE), sign * NETWORK_SCORE_LIMIT);
    }
}

}  // namespace
