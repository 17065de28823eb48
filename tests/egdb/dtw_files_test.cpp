// Reads the 2 to 4 piece distance-to-win files the build writes with the
// tests' own decoder and compares every position that can be looked up (won
// or lost, no capture for the side to move) with the solver's distance.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "dtw_test_decoder.h"
#include "egdb/position_index.h"
#include "egdbsolve/raw_file.h"
#include "egdbsolve/slice_catalogue.h"

namespace {

// Decodes each db2 to db4 file pair on its own terms and holds the result against the solver's raw
// files. check_file walks the index records in file order. For each one it loads the slice's raw
// values, has check_layout test the record, decodes the whole subslice and then repeats some
// positions through single lookups. The next free miniblock passes from record to record, so the
// order of the records matters. The counters and the list of slices seen gather over all three
// files, and the test judges them at the end.
const std::string VALUES = TARNWICK_EGDB_DIR;
const std::string DTW = TARNWICK_DTW_DIR;

// A file that cannot be opened gives an empty string and no error, so a missing file shows up only
// in the assertions of check_file.
std::string read_all(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The agreed distance symbol: a win in d plies is (d - 1) / 2, a loss d / 2.
int expected_symbol(ValueCode v) {
    // The code is the distance plus one, and an odd distance is a win. Code 6 is a win in 5 and
    // gives 2; code 5 is a loss in 4 and gives 2 as well. Draws have no symbol, so the caller
    // skips them first.
    const int d = v - 1;
    return d % 2 == 1 ? (d - 1) / 2 : d / 2;
}

// Sums over all files. The last three counters show that the files really contain the layouts the
// checks are about.
struct FileCheck {
    long positions = 0, compared = 0, wrong = 0, shared_blocks = 0, pairs = 0, multi_block = 0;
};

// next_miniblock is the end of the previous record on entry and the end of this one on return. The
// ASSERT leaves it unchanged when the record has no miniblocks.
void check_layout(const std::string &base, const DtwTestRecord &r, std::uint64_t &next_miniblock, std::uint64_t size) {
    // Counted in miniblocks from the start of the data file: block 2, first miniblock 5 is 2 * 8 +
    // 5 = 21.
    const std::uint64_t start = std::uint64_t{r.start_block} * 8 + static_cast<std::uint64_t>(r.first_miniblock);
    EXPECT_EQ(start, next_miniblock) << base << ": a gap or an overlap before a subslice";
    ASSERT_GT(r.miniblocks, 0u);
    // Last block touched minus first, plus one. From miniblock 21, 12 miniblocks end at 32, so
    // blocks 2 to 4 are touched and the count is 3.
    EXPECT_EQ(r.block_count, (start + r.miniblocks - 1) / 8 - start / 8 + 1) << base << ": block count";
    std::uint64_t sum = 0;
    for (std::uint32_t p : r.positions) {
        EXPECT_GT(p, 0u) << base << ": an empty miniblock";
        sum += p;
    }
    EXPECT_EQ(sum, size) << base << ": miniblock lengths do not add up to the subslice";
    next_miniblock = start + r.miniblocks;
    // The codes: a complete prefix code, no code above 24 bits.
    EXPECT_EQ(kraft_sum(r), std::uint64_t{1} << 32) << base << ": not a complete prefix code";
    // The entries run from the longest code down, so the first one bounds the rest.
    EXPECT_LE(r.code_length.front(), 24) << base;
    // Leaves first, then pairs.
    std::size_t leaves = 0;
    while (leaves < r.first.size() && r.first[leaves] == leaves) ++leaves;
    // A leaf names itself as its first part, so any later symbol that does so would be a leaf
    // among the pairs.
    for (std::size_t s = leaves; s < r.first.size(); ++s) EXPECT_NE(r.first[s], s) << base << ": a leaf after a pair";
}

// A failed ASSERT leaves just this function, and the test goes on with the next file.
void check_file(const std::string &base, std::vector<SliceId> &seen, FileCheck &c) {
    const std::string data = read_all(DTW + "/" + base + ".cpr_dtw");
    std::vector<DtwTestRecord> records;
    std::string error;
    ASSERT_TRUE(read_dtw_test_index(read_all(DTW + "/" + base + ".idx_dtw"), records, error)) << base << ": " << error;
    ASSERT_FALSE(records.empty()) << base;
    std::uint64_t next_miniblock = 0;
    std::mt19937 random(11);
    for (const DtwTestRecord &r : records) {
        EXPECT_EQ(r.subslice, 0) << base;  // no slice of 4 pieces needs two subslices
        const SliceId slice{Material{r.bm, r.bk, r.wm, r.wk}, r.side};
        seen.push_back(slice);
        std::vector<ValueCode> raw;
        ASSERT_TRUE(read_raw_file(VALUES + "/" + raw_file_name(slice), slice, raw, error)) << error;
        c.positions += static_cast<long>(raw.size());
        check_layout(base, r, next_miniblock, raw.size());
        if (r.first_miniblock != 0) ++c.shared_blocks;
        if (r.block_count > 1) ++c.multi_block;
        for (std::size_t s = 0; s < r.first.size(); ++s) c.pairs += r.first[s] != s;
        // Every position in order, then the driver's way for block edges and random offsets.
        std::vector<int> decoded(raw.size(), -1);
        // Positions past the end are dropped instead of written out of bounds. A position the
        // decoder misses keeps its -1, which equals no expected symbol.
        ASSERT_TRUE(dtw_test_decode_all(r, data, [&](std::uint64_t x, int leaf) {
            if (x < decoded.size()) decoded[x] = leaf;
        }, error)) << base << " " << material_name(slice.material) << side_name(slice.side) << ": " << error;
        for (std::uint64_t x = 0; x < raw.size(); ++x) {
            // Skipped positions may hold any symbol, since the comparison covers just what can be
            // looked up.
            if (is_draw(raw[x]) || has_capture(index_to_position(x, slice.material), slice.side)) continue;
            ++c.compared;
            // The count goes on after the fifth mismatch; only the messages stop.
            if (decoded[x] != expected_symbol(raw[x]) && ++c.wrong <= 5)
                ADD_FAILURE() << base << " " << material_name(slice.material) << side_name(slice.side) << " position "
                              << x << ": " << decoded[x] << " stored, " << value_word(raw[x]) << " solved";
        }
        std::vector<std::uint64_t> probes = {0, raw.size() - 1};
        // Both sides of each block boundary, where a lookup could pick the wrong block.
        for (std::size_t k = 1; k < r.block_start.size(); ++k) {
            probes.push_back(r.block_start[k]);
            probes.push_back(r.block_start[k] - 1);
        }
        for (int k = 0; k < 100; ++k) probes.push_back(random() % raw.size());
        // The reference is the full decode, not the solver, so draws and captures can be probed
        // too.
        for (std::uint64_t x : probes)
            EXPECT_EQ(dtw_test_lookup(r, data, x), decoded[x]) << base << " " << material_name(slice.material)
                                                                << side_name(slice.side) << " offset " << x;
    }
    // Rounded up to blocks of 8 miniblocks: 21 miniblocks need 3 blocks, or 12288 bytes.
    EXPECT_EQ(data.size(), (next_miniblock + 7) / 8 * 4096) << base << ": data file is not whole blocks";
}

TEST(DtwFiles, EveryLookedUpDistanceOfTwoToFourPiecesIsTheSolversDistance) {
    std::vector<SliceId> seen;
    FileCheck c;
    for (const char *base : {"db2", "db3", "db4"}) check_file(base, seen, c);
    EXPECT_EQ(c.wrong, 0);
    // Every slice in normal form, once.
    std::vector<SliceId> expected;
    for (const Material &m : materials_up_to(4))
        for (int side : sides_of(m)) expected.push_back({m, side});
    auto key = [](const SliceId &s) { return slice_table_index(s.material, s.side); };
    std::map<int, int> count;
    // Equal totals and a count of one for each expected slice together rule out missing, repeated
    // and extra slices. A missing key reads as 0 and fails the comparison.
    for (const SliceId &s : seen) ++count[key(s)];
    EXPECT_EQ(seen.size(), expected.size());
    for (const SliceId &s : expected) EXPECT_EQ(count[key(s)], 1) << material_name(s.material) << side_name(s.side);
    // The files hold the cases the layout must get right.
    EXPECT_GT(c.shared_blocks, 0);
    EXPECT_GT(c.multi_block, 0);
    EXPECT_GT(c.pairs, 0);
    // Guards against a run that passes because nearly everything was skipped.
    EXPECT_GT(c.compared, c.positions / 4);
}

}  // namespace
