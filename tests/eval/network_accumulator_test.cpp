// The network's accumulator: an update from the parent equals a full
// computation along random games, and the AVX2 code gives the plain code's
// numbers exactly, for every size a network may have.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "board/movegen.h"
#include "eval/accumulator.h"
#include "eval/network_init.h"
#include "eval/network_score.h"

namespace {

// The sums a network of `width` uses.
bool same(const Accumulator &a, const Accumulator &b, int width = NETWORK_MAX_WIDTH) {
    for (int view : {BLACK, WHITE})
        if (std::memcmp(a.view[view], b.view[view], sizeof(std::int16_t) * static_cast<std::size_t>(width)) != 0)
            return false;
    return true;
}

const NetworkSize ALL_SIZES[] = {{32, 8},  {32, 16},  {32, 32},  {64, 8},  {64, 16},  {64, 32},
                                 {128, 8}, {128, 16}, {128, 32}, {256, 8}, {256, 16}, {256, 32}};

// A network whose sums wrap around int16 and whose clipped inputs and
// hidden weights reach the ends of their ranges.
Network extreme_network(unsigned seed, NetworkSize size) {
    std::mt19937 rng(seed);
    Network n = random_network(seed, size);
    std::uniform_int_distribution<int> any16(std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
    std::uniform_int_distribution<int> any8(-128, 127);
    for (auto &w : n.input_weights) w = static_cast<std::int16_t>(any16(rng));
    for (auto &w : n.input_bias) w = static_cast<std::int16_t>(any16(rng));
    for (auto &w : n.hidden_weights) w = static_cast<std::int8_t>(any8(rng));
    for (auto &w : n.output_weights) w = static_cast<std::int16_t>(any16(rng));
    return n;
}

struct GameCounts {
    int positions = 0, captures = 0, promotions = 0;
};

// Plays random games from the start, checking at every position that the
// accumulator updated from the parent's equals a full computation and that
// the score from it matches the score from the full one.
GameCounts check_random_games(const Network &net, SimdLevel level, unsigned seed, int games) {
    std::mt19937 rng(seed);
    GameCounts counts;
    for (int g = 0; g < games; ++g) {
        Position p = start_position();
        int side = START_SIDE;
        Accumulator acc;
        refresh_accumulator(net, p, acc, level);
        for (int ply = 0; ply < 300; ++ply) {
            MoveList list;
            const int n = generate_moves(p, side, list);
            if (n == 0) break;
            const Position child = list.moves[std::uniform_int_distribution<int>(0, n - 1)(rng)];
            if (bit_count(child.black | child.white) < bit_count(p.black | p.white)) ++counts.captures;
            if (bit_count(child.kings) > bit_count(p.kings)) ++counts.promotions;
            Accumulator updated, full;
            update_accumulator(net, p, child, acc, updated, level);
            refresh_accumulator(net, child, full, level);
            side ^= 1;
            ++counts.positions;
            if (!same(updated, full, net.size.width)) {
                ADD_FAILURE() << "game " << g << " ply " << ply << ": the update differs from a full computation";
                return counts;
            }
            EXPECT_EQ(network_score(net, updated, child, side, level), network_score(net, full, child, side, level));
            acc = updated;
            p = child;
        }
    }
    return counts;
}

std::vector<SimdLevel> available_levels() {
    std::vector<SimdLevel> levels{SimdLevel::plain};
    if (simd_available(SimdLevel::avx2)) levels.push_back(SimdLevel::avx2);
    return levels;
}

TEST(NetworkAccumulator, UpdateEqualsFullComputationAlongRandomGames) {
    for (NetworkSize size : ALL_SIZES) {
        SCOPED_TRACE(network_size_text(size));
        const Network nets[] = {random_network(1, size), extreme_network(2, size)};
        for (SimdLevel level : available_levels()) {
            for (const Network &net : nets) {
                const GameCounts c = check_random_games(net, level, 11, 10);
                // The games must exercise what an update has to get right.
                EXPECT_GT(c.captures, 25);
                EXPECT_GT(c.promotions, 3);
            }
        }
    }
}

TEST(NetworkAccumulator, UpdateInPlaceEqualsUpdateIntoAnotherRecord) {
    const Network net = random_network(3, {64, 16});
    const Position before = start_position();
    MoveList list;
    generate_moves(before, START_SIDE, list);
    Accumulator parent, apart;
    refresh_accumulator(net, before, parent);
    update_accumulator(net, before, list.moves[0], parent, apart);
    update_accumulator(net, before, list.moves[0], parent, parent);
    EXPECT_TRUE(same(parent, apart, net.size.width));
}

// Sums of a view past a network's width must not reach its score.
void fill_past_width(Accumulator &acc, int width) {
    for (int view : {BLACK, WHITE})
        for (int j = width; j < NETWORK_MAX_WIDTH; ++j) acc.view[view][j] = static_cast<std::int16_t>(j * 37);
}

void check_avx2_against_plain(const Network &net, std::mt19937 &rng, int games) {
    int differing_scores = 0;
    const int width = net.size.width;
    for (int g = 0; g < games; ++g) {
        Position p = start_position();
        int side = START_SIDE;
        Accumulator plain, avx2;
        fill_past_width(plain, width);
        fill_past_width(avx2, width);
        refresh_accumulator(net, p, plain, SimdLevel::plain);
        refresh_accumulator(net, p, avx2, SimdLevel::avx2);
        for (int ply = 0; ply < 200; ++ply) {
            ASSERT_TRUE(same(plain, avx2)) << "game " << g << " ply " << ply;
            for (int bucket = 0; bucket < NETWORK_BUCKETS; ++bucket)
                for (int view : {BLACK, WHITE})
                    ASSERT_EQ(network_raw_output(net, plain, view, bucket, SimdLevel::plain),
                              network_raw_output(net, avx2, view, bucket, SimdLevel::avx2))
                        << "game " << g << " ply " << ply << " bucket " << bucket;
            differing_scores += network_score(net, plain, p, side, SimdLevel::plain) !=
                                network_score(net, plain, p, side ^ 1, SimdLevel::plain);
            MoveList list;
            const int n = generate_moves(p, side, list);
            if (n == 0) break;
            const Position child = list.moves[std::uniform_int_distribution<int>(0, n - 1)(rng)];
            update_accumulator(net, p, child, plain, plain, SimdLevel::plain);
            update_accumulator(net, p, child, avx2, avx2, SimdLevel::avx2);
            p = child;
            side ^= 1;
        }
    }
    // The outputs compared must not all be one clipped constant.
    EXPECT_GT(differing_scores, 30);
}

TEST(NetworkAccumulator, Avx2AndPlainAgreeExactly) {
    if (!simd_available(SimdLevel::avx2)) GTEST_SKIP() << "this processor has no AVX2";
    std::mt19937 rng(5);
    for (NetworkSize size : ALL_SIZES) {
        SCOPED_TRACE(network_size_text(size));
        check_avx2_against_plain(random_network(4, size), rng, 10);
        check_avx2_against_plain(extreme_network(6, size), rng, 10);
    }
}

}  // namespace
