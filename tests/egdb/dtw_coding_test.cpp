// The pieces of the distance-to-win writer: pair symbols, code lengths,
// canonical codes and miniblocks, each read back by the tests' own decoder.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "dtw_test_decoder.h"
#include "egdbwrite/dtw_encode.h"
#include "egdbwrite/dtw_huffman.h"
#include "egdbwrite/dtw_index.h"
#include "egdbwrite/dtw_pairs.h"
#include "egdbwrite/dtw_symbols.h"

namespace {

std::vector<std::uint16_t> repeat(const std::vector<std::uint16_t> &pattern, int times) {
    std::vector<std::uint16_t> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), pattern.begin(), pattern.end());
    return out;
}

std::uint64_t kraft(const std::vector<std::uint8_t> &lengths) {
    std::uint64_t sum = 0;
    for (std::uint8_t l : lengths)
        if (l > 0) sum += std::uint64_t{1} << (40 - l);
    return sum;
}

TEST(DtwPairs, PairsTheMostFrequentNeighboursAndTakesDisjointPairsInOnePass) {
    struct Case {
        const char *name;
        std::vector<std::uint16_t> sequence;
        std::size_t leaves;
        std::vector<std::pair<int, int>> pairs;  // the symbols after the leaves
        std::vector<std::uint16_t> result;
    };
    const std::vector<Case> cases = {
        // (0,0) and (0,1) both occur 20 times: the smaller second wins, and
        // (0,1) shares a symbol with it, so the pass takes only (0,0).
        {"tie", repeat({0, 0, 1}, 20), 2, {{0, 0}, {2, 1}}, std::vector<std::uint16_t>(20, 3)},
        // (0,1) and (2,3) share no symbol: one pass takes both.
        {"disjoint", repeat({0, 1, 2, 3}, 20), 4, {{0, 1}, {2, 3}, {4, 5}}, std::vector<std::uint16_t>(20, 6)},
        // A run of three becomes (a, a) a; then (2,0) and (0,1) tie at 17
        // and the smaller first part wins.
        {"odd runs", repeat({0, 0, 0, 1}, 17), 2, {{0, 0}, {0, 1}, {2, 3}}, std::vector<std::uint16_t>(17, 4)},
        // 15 occurrences are too few for a symbol.
        {"too rare", repeat({0, 1}, 15), 2, {}, repeat({0, 1}, 15)},
    };
    for (const Case &c : cases) {
        std::vector<std::uint16_t> s = c.sequence;
        const DtwAlphabet a = pair_symbols(s);
        const std::size_t leaves = a.symbols.size() - c.pairs.size();
        ASSERT_EQ(leaves, c.leaves) << c.name;
        for (std::size_t k = 0; k < c.pairs.size(); ++k) {
            EXPECT_EQ(a.symbols[leaves + k].first, c.pairs[k].first) << c.name << " pair " << k;
            EXPECT_EQ(a.symbols[leaves + k].second, c.pairs[k].second) << c.name << " pair " << k;
        }
        EXPECT_EQ(s, c.result) << c.name;
    }
}

TEST(DtwPairs, NoSymbolCoversMoreThanAMiniblockMayHold) {
    // 91 runs of 65536 zeros and more: pairing two of them would make 131072.
    std::vector<std::uint16_t> s(6000000, 0);
    const DtwAlphabet a = pair_symbols(s);
    EXPECT_EQ(*std::max_element(a.run.begin(), a.run.end()), 65536u);
    std::uint64_t covered = 0;
    for (std::uint16_t x : s) covered += a.run[x];
    EXPECT_EQ(covered, 6000000u);
}

TEST(DtwHuffman, LengthsFormACompletePrefixCodeWithinTheLimit) {
    std::mt19937 random(3);
    std::vector<std::vector<std::uint64_t>> tables = {
        {5, 5}, {1, 0, 0, 7}, {100, 1, 1, 1, 1, 1}, {0, 9},  // one symbol used: two codes of one bit
    };
    std::vector<std::uint64_t> wide(700);
    for (auto &w : wide) w = random() % 100000 * (random() % 3);
    tables.push_back(wide);
    // Fibonacci counts: an unlimited Huffman code is 39 bits deep.
    std::vector<std::uint64_t> fib = {1, 1};
    while (fib.size() < 40) fib.push_back(fib[fib.size() - 1] + fib[fib.size() - 2]);
    tables.push_back(fib);
    for (const auto &counts : tables) {
        const std::vector<std::uint8_t> lengths = code_lengths(counts, MAX_CODE_LENGTH);
        EXPECT_EQ(kraft(lengths), std::uint64_t{1} << 40) << counts.size() << " symbols";
        EXPECT_LE(*std::max_element(lengths.begin(), lengths.end()), MAX_CODE_LENGTH);
        for (std::size_t s = 0; s < counts.size(); ++s)
            if (counts[s] > 0) {
                EXPECT_GT(lengths[s], 0) << "symbol " << s << " in use has no code";
            }
    }
    const std::vector<std::uint8_t> limited = code_lengths(fib, MAX_CODE_LENGTH), free = code_lengths(fib, 64);
    EXPECT_EQ(*std::max_element(limited.begin(), limited.end()), MAX_CODE_LENGTH);
    EXPECT_EQ(*std::max_element(free.begin(), free.end()), 39);
}

TEST(DtwHuffman, CanonicalCodesAreTheReadersAndPrefixFree) {
    const std::vector<CodeEntry> codes = canonical_codes({2, 3, 1, 3});
    ASSERT_EQ(codes.size(), 4u);
    const std::vector<std::pair<int, std::uint32_t>> expected = {{1, 0b000}, {3, 0b001}, {0, 0b01}, {2, 0b1}};
    for (std::size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(codes[i].symbol, expected[i].first) << i;
        EXPECT_EQ(codes[i].code, expected[i].second) << i;
    }
}

// One subslice encoded, written as an index record and a data file, and
// read back.
struct RoundTrip {
    std::vector<DtwTestRecord> records;
    std::string data;
};

RoundTrip round_trip(const std::vector<std::uint16_t> &symbols, std::uint16_t first_miniblock) {
    const EncodedDtwSubslice e = encode_dtw_subslice(symbols);
    DtwPlacement place;
    place.first_miniblock = first_miniblock;
    const std::uint64_t m = e.packed.positions.size();
    place.block_count = static_cast<std::uint32_t>((first_miniblock + m - 1) / 8 + 1);
    std::string index;
    append_dtw_record(index, SliceId{Material{1, 0, 1, 0}, 1}, 0, e.alphabet, e.codes, place, e.packed.positions);
    RoundTrip t;
    t.data.assign(first_miniblock * 512, '\0');
    for (std::uint32_t w : e.packed.words)
        for (int i = 0; i < 4; ++i) t.data += static_cast<char>(w >> (8 * i) & 0xff);
    t.data.resize((t.data.size() + 4095) / 4096 * 4096, '\0');
    std::string error;
    EXPECT_TRUE(read_dtw_test_index(index, t.records, error)) << error;
    return t;
}

TEST(DtwEncode, EveryStoredSymbolDecodesAndFreePositionsExtendTheRun) {
    std::mt19937 random(5);
    std::vector<std::uint16_t> symbols(400000);
    std::uint16_t v = 3;
    for (auto &s : symbols) {
        if (random() % 50 == 0) v = static_cast<std::uint16_t>(random() % 40);
        s = random() % 4 == 0 ? DTW_FREE : random() % 20 == 0 ? static_cast<std::uint16_t>(random() % 40) : v;
    }
    symbols[0] = DTW_FREE;  // a free start takes the first symbol after it
    for (std::uint16_t first : {0, 5}) {
        const RoundTrip t = round_trip(symbols, first);
        ASSERT_EQ(t.records.size(), 1u);
        const DtwTestRecord &r = t.records[0];
        EXPECT_GT(r.positions.size(), 8u);  // several blocks
        std::vector<int> decoded(symbols.size(), -1);
        std::string error;
        ASSERT_TRUE(dtw_test_decode_all(r, t.data, [&](std::uint64_t x, int leaf) { decoded.at(x) = leaf; }, error))
            << error;
        int last = symbols[1];
        for (std::size_t x = 0; x < symbols.size(); ++x) {
            const int want = symbols[x] == DTW_FREE ? last : symbols[x];
            ASSERT_EQ(decoded[x], want) << "position " << x;
            last = want;
        }
        for (std::size_t k = 1; k < r.block_start.size(); ++k)
            for (std::uint64_t x : {r.block_start[k] - 1, r.block_start[k]}) EXPECT_EQ(dtw_test_lookup(r, t.data, x), decoded[x]);
        EXPECT_EQ(dtw_test_lookup(r, t.data, 0), decoded[0]);
    }
}

TEST(DtwEncode, AMiniblockHoldsAtMost131071Positions) {
    // Long runs: a miniblock's 4096 bits would hold far more.
    std::vector<std::uint16_t> symbols(1000000, 2);
    for (std::size_t x = 0; x < symbols.size(); x += 200000) symbols[x] = 1;
    const EncodedDtwSubslice e = encode_dtw_subslice(symbols);
    EXPECT_GE(e.packed.positions.size(), 8u);
    for (std::uint32_t p : e.packed.positions) EXPECT_LE(p, 131071u);
}

}  // namespace
