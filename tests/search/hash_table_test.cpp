/*
 * Exercises the hash table on its own: size and clearing, the packing of an entry into one data
 * word, which entry gives way when the candidates are full, protection, ageing and use by several
 * threads. Tests store under a key, probe with the same key and unpack the fields from the data
 * word they get. A table has to be built before the first store or probe; tests that share one
 * free it at the end, so none depends on another's entries.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "search/hash_table.h"

namespace {

// The table these tests build and empty.
HashTable &table() {
    static HashTable t;
    return t;
}

// The two masks share no bit, so no square holds men of both colours. The result depends only on
// the generator's state, which colliding relies on to meet its first position again.
Position random_men(std::mt19937_64 &rng) {
    Position p;
    p.black = rng() & 0x00000000001FFBFFULL;
    p.white = (rng() & 0x003FF7FE00000000ULL) & ~p.black;
    return p;
}

TEST(HashTable, SizeIsRoundedDownToAPowerOfTwo) {
    ASSERT_EQ(rebuild_hash_table(table(), 100), 0);
    // 100 MB is not a power of two, so 64 MB are used: 67108864 bytes in 1048576 buckets, or 64
    // bytes a bucket. With the start aligned to 64 as well, a bucket never straddles two 64-byte
    // blocks.
    EXPECT_EQ(table().bytes, 64u << 20);
    EXPECT_EQ(table().buckets, 1048576u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(table().buffer) % 64, 0u);
    free_hash_table(table());
    EXPECT_EQ(table().size_setting, 0);
}

TEST(HashTable, ClearingKeepsTheSizeAndForgetsEveryEntry) {
    ASSERT_EQ(rebuild_hash_table(table(), 4), 0);
    const HashBucket *buffer = table().buffer;
    const Position p = start_position();
    // Store an entry and move the age on first, so that clearing has both to undo.
    store_hash(table(), hash_key(p, WHITE), 12, eighths(40), 3, BOUND_EXACT);
    advance_hash_age(table());
    clear_hash_table(table());
    HashEntry e;
    EXPECT_FALSE(probe_hash(table(), hash_key(p, WHITE), e));
    // The same address as before: the memory is emptied in place, not allocated anew.
    EXPECT_EQ(table().buffer, buffer);
    EXPECT_EQ(table().bytes, 4u << 20);
    EXPECT_EQ(int{table().age}, 0);
    free_hash_table(table());
}

TEST(HashTable, KeysDependOnTheSideToMove) {
    std::mt19937_64 rng(1);
    for (int i = 0; i < 1000; ++i) {
        const Position p = random_men(rng);
        const HashKey b = hash_key(p, BLACK), w = hash_key(p, WHITE);
        // One half of the key may agree by chance; only both halves together would confuse the two
        // sides.
        EXPECT_FALSE(b.key0 == w.key0 && b.key1 == w.key1);
    }
}

TEST(HashTable, DataWordFieldsRoundTrip) {
    // Depths are in eighths, so 480 stands for 60 whole units. Negative scores and depths at the
    // limits must survive the packing into an unsigned word.
    struct Case {
        int score, depth, move, bound;
        bool prot;
    } cases[] = {{-4000, 0, 0, BOUND_EXACT, false}, {4000, 480, 127, BOUND_LOWER, true},
                 {-7, 7, 3, BOUND_UPPER, false},    {1, 511 - 1, 64, BOUND_EXACT, true},
                 // Every field at both ends of its range.
                 {MIN_TABLE_SCORE, MIN_TABLE_DEPTH.eighths, 0, BOUND_UPPER, true},
                 {MAX_TABLE_SCORE, MAX_TABLE_DEPTH.eighths, MAX_TABLE_MOVE, BOUND_LOWER, false},
                 {MAX_TABLE_SCORE, MIN_TABLE_DEPTH.eighths, MAX_TABLE_MOVE, BOUND_EXACT, true},
                 {MIN_TABLE_SCORE, MAX_TABLE_DEPTH.eighths, 0, BOUND_LOWER, false}};
    for (const Case &c : cases) {
        // The fields share 32 bits. Rows that put one field at its top and its neighbour at its
        // bottom show a value that spills over or a sign that is carried along.
        const std::uint32_t d = make_data_word(c.score, eighths(c.depth), c.move, c.bound, c.prot);
        EXPECT_EQ(entry_score(d), c.score);
        EXPECT_EQ(entry_depth(d).eighths, c.depth);
        EXPECT_EQ(entry_move(d), c.move);
        EXPECT_EQ(entry_bound(d), c.bound);
        EXPECT_EQ(entry_protected(d), c.prot);
    }
}

class SmallTable : public ::testing::Test {
protected:
    // The smallest size used here: fewer buckets mean fewer random positions to try before
    // colliding has enough.
    void SetUp() override { ASSERT_EQ(rebuild_hash_table(table(), 1), 0); }
    void TearDown() override { free_hash_table(table()); }

    // Positions whose three candidate entries are the same slots of the same bucket.
    std::vector<Position> colliding(int n) {
        // Needs a built table, as it reads mask and slot_table. The low bits of key0 pick the
        // bucket, and the bits from 25 up pick the slots through slot_table. Reseeding with 7
        // replays the sequence, so the first position returned is the reference itself.
        std::mt19937_64 rng(7);
        const HashKey first = hash_key(random_men(rng), WHITE);
        std::vector<Position> out;
        rng.seed(7);
        while (static_cast<int>(out.size()) < n) {
            const Position p = random_men(rng);
            const HashKey k = hash_key(p, WHITE);
            if ((k.key0 & table().mask) == (first.key0 & table().mask) &&
                table().slot_table[k.key0 >> 25] == table().slot_table[first.key0 >> 25])
                out.push_back(p);
        }
        return out;
    }
};

TEST_F(SmallTable, StoredScoreComesBack) {
    const Position p = start_position();
    store_hash(table(), hash_key(p, WHITE), -4000, eighths(40), 5, BOUND_LOWER);
    HashEntry e;
    ASSERT_TRUE(probe_hash(table(), hash_key(p, WHITE), e));
    EXPECT_EQ(entry_score(e.data), -4000);
    EXPECT_EQ(entry_depth(e.data).eighths, 40);
    EXPECT_EQ(entry_move(e.data), 5);
    // The same position with the other side to move is a different entry and must miss.
    EXPECT_FALSE(probe_hash(table(), hash_key(p, BLACK), e));
}

TEST_F(SmallTable, ThreeProtectedEqualEntriesLoseTheFirst) {
    const std::vector<Position> ps = colliding(4);
    for (int i = 0; i < 3; ++i) {
        const HashKey k = hash_key(ps[i], WHITE);
        store_hash(table(), k, 10 * i, eighths(16), 0, BOUND_EXACT);
        HashEntry e;
        // The probe runs first and its result tells protect_hash which entry to mark. e was filled
        // before the flag was set, so it is read again below.
        protect_hash(table(), probe_hash(table(), k, e), k);
        ASSERT_TRUE(probe_hash(table(), k, e));
        ASSERT_TRUE(entry_protected(e.data));
    }
    // Depth, age and protection are equal in all three candidates, so nothing but their order
    // decides. Protection does not keep a new entry out when every candidate has it.
    store_hash(table(), hash_key(ps[3], WHITE), 99, eighths(16), 0, BOUND_EXACT);
    HashEntry e;
    EXPECT_FALSE(probe_hash(table(), hash_key(ps[0], WHITE), e));
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(probe_hash(table(), hash_key(ps[i], WHITE), e)) << i;
}

TEST_F(SmallTable, OldEntriesGiveWayBeforeDeepNewOnes) {
    const std::vector<Position> ps = colliding(4);
    // Four entries compete for three places. This one has depth 40 against 8 for the others, but
    // it is the only one from before the age moved on, and age outweighs that difference.
    store_hash(table(), hash_key(ps[0], WHITE), 0, eighths(40), 0, BOUND_EXACT);
    advance_hash_age(table());
    store_hash(table(), hash_key(ps[1], WHITE), 0, eighths(8), 0, BOUND_EXACT);
    store_hash(table(), hash_key(ps[2], WHITE), 0, eighths(8), 0, BOUND_EXACT);
    store_hash(table(), hash_key(ps[3], WHITE), 0, eighths(8), 0, BOUND_EXACT);
    HashEntry e;
    EXPECT_FALSE(probe_hash(table(), hash_key(ps[0], WHITE), e));  // deep but one search older
    EXPECT_TRUE(probe_hash(table(), hash_key(ps[3], WHITE), e));
}

TEST_F(SmallTable, AgeWrapsAfterSixtyFourSearches) {
    // Comparing with the age at the start, not with zero, keeps the test independent of where the
    // count begins.
    const int start = table().age;
    for (int i = 0; i < 64; ++i) advance_hash_age(table());
    EXPECT_EQ(table().age, start);
    EXPECT_EQ(table().age_weights[table().age], 4032);
}

TEST_F(SmallTable, UnprotectClearsTheFlag) {
    const HashKey k = hash_key(start_position(), BLACK);
    // The word is made with the flag off, so the flag found below was set by the call itself. The
    // score check at the end shows that unprotecting leaves the rest of the word alone.
    protect_and_store_hash(table(), k, make_data_word(12, eighths(64), 3, BOUND_EXACT, false));
    HashEntry e;
    ASSERT_TRUE(probe_hash(table(), k, e));
    EXPECT_TRUE(entry_protected(e.data));
    unprotect_hash(table(), k);
    ASSERT_TRUE(probe_hash(table(), k, e));
    EXPECT_FALSE(entry_protected(e.data));
    EXPECT_EQ(entry_score(e.data), 12);
}

}  // namespace

namespace {

// Every field of the data word follows from the key, so an entry read back
// with a data word written for another key is seen at once.
struct KeyedEntry {
    int score, depth, move, bound;
};
// Gives scores from -2048 to 2047, depths from 0 to 255 eighths, moves from 0 to 127 and bounds
// from 0 to 2. For key1 = 0x12345679 the score is 0x679 - 2048 = -391, the depth 0x45 = 69, the
// move 0x23 = 35 and the bound 2 % 3 = 2.
KeyedEntry entry_for(const HashKey &k) {
    return {static_cast<int>(k.key1 & 0xFFF) - 2048, static_cast<int>((k.key1 >> 12) & 0xFF),
            static_cast<int>((k.key1 >> 20) & 0x7F), static_cast<int>((k.key1 >> 27) % 3)};
}

TEST(HashTableThreads, ConcurrentStoresAndProbesNeverGiveATornEntry) {
    HashTable t;
    ASSERT_EQ(rebuild_hash_table(t, 1), 0);
    // Few buckets, many keys: the threads keep overwriting each other's slots.
    std::vector<HashKey> keys;
    std::mt19937 rng(5);
    // The mask leaves four low bits of key0, so at most 16 buckets are in use, and the seven high
    // bits that choose the slots. key1 is made odd, so it is never zero.
    for (int i = 0; i < 512; ++i) keys.push_back({static_cast<std::uint32_t>(rng()) & 0xFE00000Fu, static_cast<std::uint32_t>(rng()) | 1u});
    std::atomic<int> torn{0}, found{0};
    // Runs in four threads without a lock. Each has its own generator, and the keys are only read,
    // so the table and the two counters are all they change together.
    auto work = [&](int seed) {
        std::mt19937 r(static_cast<unsigned>(seed));
        for (int i = 0; i < 200000; ++i) {
            const HashKey &k = keys[r() % keys.size()];
            if (r() % 2) {
                const KeyedEntry e = entry_for(k);
                store_hash(t, k, e.score, eighths(e.depth), e.move, e.bound);
                continue;
            }
            HashEntry got;
            // A miss is normal: another thread may have taken the slot, or the key was not stored
            // yet.
            if (!probe_hash(t, k, got)) continue;
            found.fetch_add(1, std::memory_order_relaxed);
            const KeyedEntry e = entry_for(k);
            // A difference means that the key matched but the data word came from a store under
            // another key.
            if (entry_score(got.data) != e.score || entry_depth(got.data).eighths != e.depth ||
                entry_move(got.data) != e.move || entry_bound(got.data) != e.bound)
                torn.fetch_add(1, std::memory_order_relaxed);
        }
    };
    std::vector<std::thread> threads;
    for (int s = 0; s < 4; ++s) threads.emplace_back(work, s);
    // Joining makes the relaxed counts complete before they are read, and ends the threads while
    // the locals they refer to still exist.
    for (std::thread &th : threads) th.join();
    // Of 800000 rounds about half are probes, so 1000 hits is a low bar; without it the test could
    // pass with nothing compared.
    EXPECT_GT(found.load(), 1000);  // the probes did find entries
    EXPECT_EQ(torn.load(), 0);
}

}  // namespace
