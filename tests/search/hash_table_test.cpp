#include <gtest/gtest.h>

#include <random>

#include "search/hash_table.h"

namespace {

Position random_men(std::mt19937_64 &rng) {
    Position p;
    p.black = rng() & 0x00000000001FFBFFULL;
    p.white = (rng() & 0x003FF7FE00000000ULL) & ~p.black;
    return p;
}

TEST(HashTable, SizeIsRoundedDownToAPowerOfTwo) {
    ASSERT_EQ(rebuild_hash_table(100), 0);
    EXPECT_EQ(hash_table().bytes, 64u << 20);
    EXPECT_EQ(hash_table().buckets, 1048576u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(hash_table().buffer) % 64, 0u);
    free_hash_table();
    EXPECT_EQ(hash_table().size_setting, 0);
}

TEST(HashTable, ClearingKeepsTheSizeAndForgetsEveryEntry) {
    ASSERT_EQ(rebuild_hash_table(4), 0);
    const HashBucket *buffer = hash_table().buffer;
    const Position p = start_position();
    store_hash(hash_key(p, WHITE), 12, 40, 3, BOUND_EXACT);
    advance_hash_age();
    clear_hash_table();
    HashEntry e;
    EXPECT_FALSE(probe_hash(hash_key(p, WHITE), e));
    EXPECT_EQ(hash_table().buffer, buffer);
    EXPECT_EQ(hash_table().bytes, 4u << 20);
    EXPECT_EQ(int{hash_table().age}, 0);
    free_hash_table();
}

TEST(HashTable, KeysDependOnTheSideToMove) {
    std::mt19937_64 rng(1);
    for (int i = 0; i < 1000; ++i) {
        const Position p = random_men(rng);
        const HashKey b = hash_key(p, BLACK), w = hash_key(p, WHITE);
        EXPECT_FALSE(b.key0 == w.key0 && b.key1 == w.key1);
    }
}

TEST(HashTable, DataWordFieldsRoundTrip) {
    struct Case {
        int score, depth, move, bound;
        bool prot;
    } cases[] = {{-4000, 0, 0, BOUND_EXACT, false}, {4000, 480, 127, BOUND_LOWER, true},
                 {-7, 7, 3, BOUND_UPPER, false},    {1, 511 - 1, 64, BOUND_EXACT, true}};
    for (const Case &c : cases) {
        const std::uint32_t d = make_data_word(c.score, c.depth, c.move, c.bound, c.prot);
        EXPECT_EQ(entry_score(d), c.score);
        EXPECT_EQ(entry_depth(d), c.depth);
        EXPECT_EQ(entry_move(d), c.move);
        EXPECT_EQ(entry_bound(d), c.bound);
        EXPECT_EQ(entry_protected(d), c.prot);
    }
}

class SmallTable : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(rebuild_hash_table(1), 0); }
    void TearDown() override { free_hash_table(); }

    // Positions whose three candidate entries are the same slots of the same bucket.
    std::vector<Position> colliding(int n) {
        std::mt19937_64 rng(7);
        const HashKey first = hash_key(random_men(rng), WHITE);
        std::vector<Position> out;
        rng.seed(7);
        while (static_cast<int>(out.size()) < n) {
            const Position p = random_men(rng);
            const HashKey k = hash_key(p, WHITE);
            if ((k.key0 & hash_table().mask) == (first.key0 & hash_table().mask) &&
                hash_table().slot_table[k.key0 >> 25] == hash_table().slot_table[first.key0 >> 25])
                out.push_back(p);
        }
        return out;
    }
};

TEST_F(SmallTable, StoredScoreComesBack) {
    const Position p = start_position();
    store_hash(hash_key(p, WHITE), -4000, 40, 5, BOUND_LOWER);
    HashEntry e;
    ASSERT_TRUE(probe_hash(hash_key(p, WHITE), e));
    EXPECT_EQ(entry_score(e.data), -4000);
    EXPECT_EQ(entry_depth(e.data), 40);
    EXPECT_EQ(entry_move(e.data), 5);
    EXPECT_FALSE(probe_hash(hash_key(p, BLACK), e));
}

TEST_F(SmallTable, ThreeProtectedEqualEntriesLoseTheFirst) {
    const std::vector<Position> ps = colliding(4);
    for (int i = 0; i < 3; ++i) {
        const HashKey k = hash_key(ps[i], WHITE);
        store_hash(k, 10 * i, 16, 0, BOUND_EXACT);
        HashEntry e;
        protect_hash(probe_hash(k, e), k);
        ASSERT_TRUE(probe_hash(k, e));
        ASSERT_TRUE(entry_protected(e.data));
    }
    store_hash(hash_key(ps[3], WHITE), 99, 16, 0, BOUND_EXACT);
    HashEntry e;
    EXPECT_FALSE(probe_hash(hash_key(ps[0], WHITE), e));
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(probe_hash(hash_key(ps[i], WHITE), e)) << i;
}

TEST_F(SmallTable, OldEntriesGiveWayBeforeDeepNewOnes) {
    const std::vector<Position> ps = colliding(4);
    store_hash(hash_key(ps[0], WHITE), 0, 40, 0, BOUND_EXACT);
    advance_hash_age();
    store_hash(hash_key(ps[1], WHITE), 0, 8, 0, BOUND_EXACT);
    store_hash(hash_key(ps[2], WHITE), 0, 8, 0, BOUND_EXACT);
    store_hash(hash_key(ps[3], WHITE), 0, 8, 0, BOUND_EXACT);
    HashEntry e;
    EXPECT_FALSE(probe_hash(hash_key(ps[0], WHITE), e));  // deep but one search older
    EXPECT_TRUE(probe_hash(hash_key(ps[3], WHITE), e));
}

TEST_F(SmallTable, AgeWrapsAfterSixtyFourSearches) {
    const int start = hash_table().age;
    for (int i = 0; i < 64; ++i) advance_hash_age();
    EXPECT_EQ(hash_table().age, start);
    EXPECT_EQ(hash_table().age_weights[hash_table().age], 4032);
}

TEST_F(SmallTable, UnprotectClearsTheFlag) {
    const HashKey k = hash_key(start_position(), BLACK);
    protect_and_store_hash(k, make_data_word(12, 64, 3, BOUND_EXACT, false));
    HashEntry e;
    ASSERT_TRUE(probe_hash(k, e));
    EXPECT_TRUE(entry_protected(e.data));
    unprotect_hash(k);
    ASSERT_TRUE(probe_hash(k, e));
    EXPECT_FALSE(entry_protected(e.data));
    EXPECT_EQ(entry_score(e.data), 12);
}

}  // namespace
