// The distance-to-win reader over files a test helper writes bit by bit:
// every position read back through leaves and pairs, miniblock and block
// boundaries, the conditional flag, and damaged index files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "board/fen.h"
#include "dtw_test_files.h"
#include "egdb/dtw_driver.h"
#include "egdb/dtw_handle.h"
#include "egdb/position_index.h"
#include "egdb/reverse_colours.h"

namespace fs = std::filesystem;
using namespace dtwtest;

namespace {

// Writes small distance-to-win sets into a temporary directory, opens them with the real driver
// and compares its lookups with the values they were made from. A test builds SubsliceSpecs,
// encode_file turns them into index and data bytes plus a RecordInfo for each subslice, write_file
// stores them and open_dir returns the driver. Some tests then reach into the driver's cache or
// descriptors, or change the files, before the first lookup or between lookups. The messages of
// opening, lookups and verification all collect in this one string, so a test clears it before the
// step whose output it compares.
std::string log_text;
// Appends, because one open reports in many separate calls.
void capture(const char *text) { log_text += text; }

// The destructor removes the directory also when a failed ASSERT leaves the test early. mkdtemp
// replaces the X characters in place, which is why the name is a writable array and not a pointer
// to a literal.
struct TempDir {
    fs::path path;
    TempDir() {
        char name[] = "/tmp/dtwtestXXXXXX";
        path = mkdtemp(name);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string str() const { return path.string(); }
};

// Runs of random length (1 to `longest`) of values 0 .. top.
std::vector<int> run_values(std::size_t n, std::uint32_t seed, int longest, int top) {
    // A fixed seed gives the same values in every run, so a failing index can be reproduced.
    std::mt19937 rng(seed);
    std::vector<int> out;
    while (out.size() < n) {
        const std::size_t length = 1 + rng() % longest;
        // Two neighbouring runs may draw the same value, so a stretch of equal values can be
        // longer than `longest`.
        const int v = static_cast<int>(rng() % (top + 1));
        // The second condition cuts the last run short, so that exactly n values come out.
        for (std::size_t i = 0; i < length && out.size() < n; ++i) out.push_back(v);
    }
    return out;
}

// Leaves 0..4 with a complete code of lengths 3, 3, 2, 2, 2.
std::vector<Symbol> five_leaves() { return {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}; }
// Each entry is a symbol and its code length, longest first. The code is complete: 2/8 + 3/4 = 1.
// In canonical order symbols 3 and 4 get 000 and 001, and 0, 1 and 2 get 01, 10 and 11. The damage
// tests below rely on symbol 3 being the code of zero bits.
std::vector<Code> five_codes() { return {{3, 3}, {4, 3}, {0, 2}, {1, 2}, {2, 2}}; }

// `bits` sets how full a miniblock gets: 4096 fills it, while a small number spreads the same
// values over many miniblocks and so over many blocks.
SubsliceSpec leaves_only(Material m, int side, std::uint32_t seed, int bits) {
    SubsliceSpec s;
    s.material = m;
    s.side = side;
    s.symbols = five_leaves();
    s.codes = five_codes();
    s.values = run_values(slice_size(m), seed, 4, 4);
    s.bits_per_miniblock = bits;
    return s;
}

// The 2-piece slices in normal form, each filled by `make`.
std::vector<SubsliceSpec> two_piece_set(const std::function<SubsliceSpec(Material, int, std::uint32_t)> &make) {
    // The order matters, as tests pick slices by index: 0 is 1010, 1 and 2 are 0110 with black and
    // white to move, 3 is 0101. White to move of 1010 or 0101 is the same slice with the colours
    // exchanged, so it has no entry. Each slice gets its own seed, so that reading the wrong slice
    // gives different values.
    return {make({1, 0, 1, 0}, BLACK, 1), make({0, 1, 1, 0}, BLACK, 2), make({0, 1, 1, 0}, WHITE, 3),
            make({0, 1, 0, 1}, BLACK, 4)};
}

// Clears the log first, so that afterwards it holds the messages of this open alone. Returns null
// when the set does not open; otherwise the caller deletes the driver.
EgdbDriver *open_dir(const std::string &dir, int pieces = 2, int cache_mb = 1) {
    log_text.clear();
    return open_dtw_driver(pieces, cache_mb, dir, capture);
}

// The unchecked cast holds because the handles here come from open_dtw_driver. It opens the cache
// and the file table to the tests.
DtwDriver &state_of(EgdbDriver *h) { return *static_cast<DtwDriver *>(h); }

// Every position of every subslice reads back its value, also with the
// colours reversed and the other side to move.
void expect_values(EgdbDriver *h, const std::vector<SubsliceSpec> &set) {
    for (const SubsliceSpec &s : set) {
        for (std::uint64_t i = 0; i < s.values.size(); ++i) {
            const Position p = index_to_position(i, s.material);
            const int got = h->lookup(p, s.side, 0);
            // Exchanging the colours and the side to move gives the same game situation, so the
            // driver has to map it back to the stored slice.
            const int reversed = h->lookup(reverse_colours(p), s.side ^ 1, 0);
            if (got != s.values[i] || reversed != s.values[i]) {
                ADD_FAILURE() << "material " << s.material.bm << s.material.bk << s.material.wm << s.material.wk
                              << " side " << s.side << " index " << i << ": " << got << " and " << reversed
                              << " not " << s.values[i];
                // One mismatch usually means that thousands follow, so the first one ends the
                // check.
                return;
            }
        }
    }
}

TEST(DtwReader, EveryLeafDecodesFromOneCodeAcrossManyBlocks) {
    TempDir dir;
    // 96 bits hold 32 codes of 3 bits or 48 of 2 bits, so a miniblock covers few positions and
    // each slice needs many of them.
    const auto set = two_piece_set([](Material m, int side, std::uint32_t seed) { return leaves_only(m, side, seed, 96); });
    const WrittenFile f = encode_file(set);
    ASSERT_GT(f.data.size(), 8u * 4096);  // the subslices span blocks
    ASSERT_NE(f.records[1].first_miniblock, 0);  // and some start inside a block
    write_file(dir.str(), "db2", f);
    // The directory is given with and without its closing slash.
    for (const std::string &d : {dir.str(), dir.str() + "/"}) {
        EgdbDriver *h = open_dir(d);
        ASSERT_NE(h, nullptr) << log_text;
        expect_values(h, set);
        EXPECT_EQ(h->get_kind(), EGDB_DTW);
        delete h;
    }
    // The log is that of the last open, the one with the closing slash, so this also shows that
    // the driver adds no second slash.
    EXPECT_NE(log_text.find("index blocks: " + dir.str() + "/db2.idx_dtw\n"), std::string::npos) << log_text;
}

// The start-up's lines in order, and the buffer count from the cache size:
// every block when the budget holds them, else the minimum of 2560 (or the
// blocks there are, when fewer).
TEST(DtwReader, StartUpLogsItsLinesAndSizesTheCache) {
    TempDir dir;
    const auto set = two_piece_set([](Material m, int side, std::uint32_t seed) { return leaves_only(m, side, seed, 96); });
    const WrittenFile f = encode_file(set);
    write_file(dir.str(), "db2", f);
    const std::size_t blocks = (f.data.size() + 4095) / 4096;
    std::size_t miniblocks = 0;
    // Each length stands for one miniblock, so this counts the miniblocks of all four records
    // together.
    for (const RecordInfo &r : f.records) miniblocks += r.lengths.size();
    for (const int cache_mb : {1, 64}) {
        EgdbDriver *h = open_dir(dir.str(), 2, cache_mb);
        ASSERT_NE(h, nullptr) << log_text;
        // The set has far fewer blocks than the minimum of 2560, so both budgets end with one
        // buffer for each block. The log alone tells the two ways apart.
        EXPECT_EQ(static_cast<std::size_t>(state_of(h).cache.size()), blocks);
        delete h;
        char index_line[300];
        // The number is padded to ten places and counts blocks, not miniblocks: 17 miniblocks
        // would be reported as 3.
        std::snprintf(index_line, sizeof index_line, "%10d index blocks: %s/db2.idx_dtw\n",
                      static_cast<int>((miniblocks + 7) / 8), dir.str().c_str());
        std::vector<std::string> lines = {"There are ", index_line, "Reading index files took 0 secs\n",
                                          "Allocated "};
        if (cache_mb == 1) lines.push_back("Allocating the minimum " + std::to_string(blocks) + " cache buffers\n");
        else EXPECT_EQ(log_text.find("Allocating the minimum"), std::string::npos);
        lines.push_back("Allocating " + std::to_string(blocks) + " cache buffers of size 4096\n");
        lines.push_back("Egdb init took 0 sec total\n");
        lines.push_back("There are ");
        std::size_t at = 0;
        // Each search begins where the last match ended, which checks the order as well as the
        // presence. The final "There are " must therefore be a second one, printed after the init
        // line.
        for (const std::string &line : lines) {
            const std::size_t found = log_text.find(line, at);
            ASSERT_NE(found, std::string::npos) << "missing " << line << " in\n" << log_text;
            at = found + line.size();
        }
        EXPECT_NE(log_text.find("kb for indexing\n"), std::string::npos);
        EXPECT_NE(log_text.find(" kbytes of ram available.\n"), std::string::npos);
    }
}

TEST(DtwReader, PairWhoseFirstPartCoversThreePositions) {
    TempDir dir;
    // 3 = (0, 1), 4 = (3, 0) covers 0 1 0, 5 = (4, 2) covers 0 1 0 2.
    const auto set = two_piece_set([](Material m, int side, std::uint32_t) {
        SubsliceSpec s;
        s.material = m;
        s.side = side;
        // The number of a symbol is its place in this list. The first three name themselves and
        // are leaves; each pair refers to symbols before it.
        s.symbols = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {3, 0}, {4, 2}};
        // Four codes of two bits are complete: 4/4 = 1. Symbols 3 and 4 have no code and are
        // reached just as parts of 5. The codes of the leaves can write a tail of fewer than four
        // positions.
        s.codes = {{0, 2}, {1, 2}, {2, 2}, {5, 2}};
        for (std::uint64_t i = 0; i < slice_size(m); ++i) s.values.push_back(std::vector<int>{0, 1, 0, 2}[i % 4]);
        return s;
    });
    const WrittenFile f = encode_file(set);
    // Without this check the encoder could have written single leaves, and the test would pass
    // without expanding a pair.
    ASSERT_GT(f.records[0].uses[5], 100);  // the data are written in pairs
    write_file(dir.str(), "db2", f);
    EgdbDriver *h = open_dir(dir.str());
    ASSERT_NE(h, nullptr) << log_text;
    // The fourth position of each pair is the leaf of its second part.
    const Position fourth = index_to_position(3, {1, 0, 1, 0});
    // Offset 3 lies in symbol 5 = (4, 2). Its first part covers three positions, so 3 - 3 = 0 is
    // left for the second part, leaf 2. A reader that gave the first part a different length would
    // end in the wrong leaf.
    EXPECT_EQ(h->lookup(fourth, BLACK, 0), 2);
    expect_values(h, set);
    delete h;
}

TEST(DtwReader, FirstPositionsComeFromTheStartBlocksFirstMiniblock) {
    TempDir dir;
    // 21 miniblocks of filler before the first subslice: it starts at
    // miniblock 5 of block 2, and reading any other miniblock gives garbage.
    const auto set = two_piece_set([](Material m, int side, std::uint32_t seed) { return leaves_only(m, side, seed, 4096); });
    // The filler of 21 miniblocks is 2 * 8 + 5, which gives the start block and first miniblock
    // asserted below.
    const WrittenFile f = encode_file(set, 21);
    ASSERT_EQ(f.records[0].start_block, 2u);
    ASSERT_EQ(f.records[0].first_miniblock, 5);
    write_file(dir.str(), "db2", f);
    EgdbDriver *h = open_dir(dir.str());
    ASSERT_NE(h, nullptr) << log_text;
    // Stays within the first miniblock, so that a wrong start is reported before the check of the
    // whole set.
    for (std::uint64_t i = 0; i < f.records[0].lengths[0]; ++i)
        ASSERT_EQ(h->lookup(index_to_position(i, set[0].material), BLACK, 0), set[0].values[i]) << i;
    expect_values(h, set);
    delete h;
}

TEST(DtwReader, PositionJustPastABlocksMiniblocksIsInTheNextBlock) {
    TempDir dir;
    // 40 bits hold at most 20 codes, so every slice crosses many block boundaries.
    const auto set = two_piece_set([](Material m, int side, std::uint32_t seed) { return leaves_only(m, side, seed, 40); });
    // With 3 miniblocks of filler the first subslice owns just 5 miniblocks of its first block. A
    // reader that counts 8 there goes wrong at the first boundary.
    const WrittenFile f = encode_file(set, 3);
    write_file(dir.str(), "db2", f);
    EgdbDriver *h = open_dir(dir.str());
    ASSERT_NE(h, nullptr) << log_text;
    for (std::size_t r = 0; r < set.size(); ++r) {
        const RecordInfo &info = f.records[r];
        // The first positions of blocks 1, 2, ... of the subslice, summed here.
        std::uint64_t sum = 0;
        int checked = 0;
        for (std::size_t m = 0; m < info.lengths.size(); ++m) {
            // A block begins where the miniblock number within the file's blocks is a multiple of
            // 8: with first miniblock 3 that is m = 5, 13 and so on. m > 0 leaves out the start of
            // the subslice, where sum - 1 would wrap around.
            if (m > 0 && (m + info.first_miniblock) % 8 == 0 && sum < set[r].values.size()) {
                // The last position of one block and the first of the next.
                for (std::uint64_t x : {sum - 1, sum}) {
                    h->reset_stats();
                    EXPECT_EQ(h->lookup(index_to_position(x, set[r].material), set[r].side, 0), set[r].values[x]);
                }
                ++checked;
            }
            sum += info.lengths[m];
        }
        // Keeps the loop from passing without having met a boundary.
        EXPECT_GE(checked, 3) << r;
    }
    delete h;
}

TEST(DtwReader, ConditionalLookupsNeverLoadABlock) {
    TempDir dir;
    const auto set = two_piece_set([](Material m, int side, std::uint32_t seed) { return leaves_only(m, side, seed, 4096); });
    write_file(dir.str(), "db2", encode_file(set));
    EgdbDriver *h = open_dir(dir.str());
    ASSERT_NE(h, nullptr) << log_text;
    const Position p = index_to_position(700, set[0].material);
    // The block is not in memory and the conditional flag forbids loading it, so the lookup
    // reports that instead of a value. The next line shows that nothing was read.
    EXPECT_EQ(h->lookup(p, BLACK, 1), WLD_NOT_CACHED);
    EXPECT_EQ(h->get_stats().values[DTW_STAT_CACHE_LOADS], 0u);
    // The same position without the flag loads the block, which lets the conditional lookup after
    // it succeed.
    EXPECT_EQ(h->lookup(p, BLACK, 0), set[0].values[700]);
    EXPECT_EQ(h->get_stats().values[DTW_STAT_CACHE_LOADS], 1u);
    EXPECT_EQ(h->lookup(p, BLACK, 1), set[0].values[700]);
    const EgdbStats s = h->get_stats();
    EXPECT_EQ(s.values[DTW_STAT_CACHE_LOADS], 1u);
    // The one hit is the third lookup. The refused lookup and the one that loaded the block do not
    // count as hits.
    EXPECT_EQ(s.values[DTW_STAT_CACHE_HITS], 1u);
    // The refused lookup counts here but not among the valid returns, hence 3 and 2.
    EXPECT_EQ(s.values[DTW_STAT_LOOKUPS], 3u);
    EXPECT_EQ(s.values[DTW_STAT_VALID_RETURNS], 2u);
    h->reset_stats();
    for (std::uint64_t v : h->get_stats().values) EXPECT_EQ(v, 0u);
    delete h;
}

// With three buffers, a fourth block replaces the least recently used one:
// the block touched last survives, the one loaded second goes.
TEST(DtwReader, CacheReplacesTheLeastRecentlyUsedBlock) {
    TempDir dir;
    const auto set = two_piece_set([](Material m, int side, std::uint32_t seed) { return leaves_only(m, side, seed, 96); });
    const WrittenFile f = encode_file(set);
    write_file(dir.str(), "db2", f);
    EgdbDriver *h = open_dir(dir.str());
    ASSERT_NE(h, nullptr) << log_text;
    DtwDriver &d = state_of(h);
    ASSERT_GE(d.cache.size(), 3);
    d.cache.keep_first(3);  // nothing is cached yet: the first three are the whole cache
    // The first position of blocks 0, 1, 2 and 3 of the first subslice.
    const RecordInfo &r = f.records[0];
    // Offset 0 opens block 0. The loop adds the running sum each time a new block begins, at m =
    // 8, 16 and 24, because the first record starts at miniblock 0.
    std::vector<std::uint64_t> firsts = {0};
    std::uint64_t sum = 0;
    for (std::size_t m = 0; m < r.lengths.size() && firsts.size() < 4; ++m) {
        if (m > 0 && (m + r.first_miniblock) % 8 == 0) firsts.push_back(sum);
        sum += r.lengths[m];
    }
    ASSERT_EQ(firsts.size(), 4u);
    auto lookup = [&](int block, int conditional) {
        return h->lookup(index_to_position(firsts[block], set[0].material), BLACK, conditional);
    };
    // Loads the blocks in this order, which leaves block 0 as the oldest.
    for (int b : {0, 1, 2}) EXPECT_EQ(lookup(b, 0), set[0].values[firsts[b]]);
    // A conditional hit must renew the block like any other hit. Otherwise block 0 would be
    // replaced next instead of block 1.
    EXPECT_EQ(lookup(0, 1), set[0].values[firsts[0]]);  // touched: now the most recent
    EXPECT_EQ(lookup(3, 0), set[0].values[firsts[3]]);
    // The conditional flag lets the test ask whether a block is cached without loading it, so that
    // the question does not change the answer to the next one.
    EXPECT_EQ(lookup(1, 1), WLD_NOT_CACHED);
    for (int b : {0, 2, 3}) EXPECT_EQ(lookup(b, 1), set[0].values[firsts[b]]) << b;
    const EgdbStats s = h->get_stats();
    // Blocks 0, 1, 2 and 3 were loaded once each. The four hits are the touch of block 0 and the
    // three lookups just above; the miss on block 1 adds to neither count.
    EXPECT_EQ(s.values[DTW_STAT_CACHE_LOADS], 4u);
    EXPECT_EQ(s.values[DTW_STAT_CACHE_HITS], 4u);
    delete h;
}

TEST(DtwReader, LookupsOutsideTheStoredSlicesAndTheHandle) {
    TempDir dir;
    // Only black to move of 1010 and 0101; 0110 is absent.
    const auto all = two_piece_set([](Material m, int side, std::uint32_t seed) { return leaves_only(m, side, seed, 4096); });
    write_file(dir.str(), "db2", encode_file({all[0], all[3]}));
    // The driver is opened for three pieces and needs both pairs of files, even when one holds no
    // record.
    write_file(dir.str(), "db3", encode_file({}));
    EgdbDriver *h = open_dir(dir.str(), 3);
    ASSERT_NE(h, nullptr) << log_text;
    const Position two = index_to_position(5, {1, 0, 1, 0});
    // With one side gone there is no slice to look in. The answer is distance 0, not an error
    // code.
    EXPECT_EQ(h->lookup(Position{two.black, 0, 0}, BLACK, 0), 0);  // a side without pieces
    EXPECT_EQ(h->lookup(Position{0, two.white, 0}, BLACK, 0), 0);
    // Three ways to be absent: a slice missing from db2, a 3-piece slice while db3 is empty, and
    // eight pieces with a driver for three.
    EXPECT_EQ(h->lookup(index_to_position(5, {0, 1, 1, 0}), BLACK, 0), WLD_NOT_IN_DATABASE);
    EXPECT_EQ(h->lookup(index_to_position(5, {2, 0, 1, 0}), BLACK, 0), WLD_NOT_IN_DATABASE);
    EXPECT_EQ(h->lookup(index_to_position(5, {4, 0, 4, 0}), BLACK, 0), WLD_NOT_IN_DATABASE);
    Position six_a_side;
    int colour = 0;
    // Six pieces on one side are a case of their own. The colour in the FEN is not used; the
    // lookup passes its own side to move.
    ASSERT_EQ(fen_to_position("W:W31,32,33,34,35,36:B1", six_a_side, colour), 0);
    EXPECT_EQ(h->lookup(six_a_side, BLACK, 0), WLD_NOT_IN_DATABASE);
    int pieces = 0, one_side = 0;
    h->get_pieces(&pieces, &one_side);
    EXPECT_EQ(pieces, 3);
    // Both sides must have a piece, so of three pieces one side can hold at most two.
    EXPECT_EQ(one_side, 2);
    // The order is fixed by position: file failed, file good, the word after the error count, and
    // the line for no errors.
    const char *messages[4] = {"CRC failed", "OK", "errors", "No errors"};
    log_text.clear();
    // The names are those of our set, the contents are not: every file
    // present up to the driver's count fails its check.
    EXPECT_EQ(h->verify(capture, nullptr, messages), 4);
    std::string expected;
    // Pieces count upwards, index before data, and the return value equals the number of lines
    // that report a failure.
    for (const char *f : {"db2.idx_dtw", "db2.cpr_dtw", "db3.idx_dtw", "db3.cpr_dtw"})
        expected += dir.str() + "/" + f + "  CRC failed\n";
    EXPECT_EQ(log_text, expected + "4 errors\n");
    delete h;
}

TEST(DtwReader, MissingFiles) {
    TempDir dir;
    // The directory is empty, and the message names the data file, so that one is tried before the
    // index file.
    EXPECT_EQ(open_dir(dir.str()), nullptr);
    EXPECT_NE(log_text.find("Cannot open " + dir.str() + "/db2.cpr_dtw\n"), std::string::npos) << log_text;
    write_file(dir.str(), "db2", encode_file({}));
    // With the data file in place, the open gets as far as the index file and names it instead.
    fs::remove(dir.path / "db2.idx_dtw");
    EXPECT_EQ(open_dir(dir.str()), nullptr);
    EXPECT_NE(log_text.find("cannot open index file " + dir.str() + "/db2.idx_dtw\n"), std::string::npos) << log_text;
}

// A damaged index file must fail to open with its message, never crash.
struct Damage {
    // One way to damage a good file. `change` edits the encoded bytes in memory before they are
    // written, so each case starts from an intact copy.
    const char *name;
    std::function<void(WrittenFile &)> change;
    const char *message;  // "%s" stands for the index file's path
};

// Lowest byte first. 0x00040003 in four bytes is written as 3, 0, 4, 0: first part 3, second part
// 4. It overwrites in place, so the bytes must already exist.
void set_bytes(std::vector<std::uint8_t> &v, std::size_t at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) v[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(DtwReader, DamagedIndexFilesFailToOpenWithTheirMessage) {
    // One subslice of 1010 with the five leaves: S = 5, C = 5.
    const auto set = two_piece_set([](Material m, int side, std::uint32_t seed) { return leaves_only(m, side, seed, 200); });
    // The offsets below hold just for this record: five symbols of 4 bytes make the 20, five codes
    // of 3 bytes make the 15. Other leaves or codes would move every later field.
    const std::vector<SubsliceSpec> one = {set[0]};
    // Field offsets in the record.
    const std::size_t S = 9, SYMS = 11, C = SYMS + 20, CODES = C + 2, START = CODES + 15, FIRST = START + 4,
                      BLOCKS = FIRST + 2, MINIS = BLOCKS + 4, LENGTHS = MINIS + 4;
    // Keeps the first `at` bytes. A cut at a field's offset removes the field completely; a cut
    // one byte further leaves it half there.
    auto cut = [](std::size_t at) { return [at](WrittenFile &f) { f.index.resize(at); }; };
    // Changes the lengths and leaves the symbols alone: an entry is two bytes of symbol and one of
    // length, so the third length is at CODES + 8. The list is captured by value because the
    // returned function outlives this call.
    auto code_lengths = [](std::vector<int> l) {
        return [l](WrittenFile &f) {
            for (std::size_t i = 0; i < l.size(); ++i) f.index[CODES + 3 * i + 2] = static_cast<std::uint8_t>(l[i]);
        };
    };
    // The cuts follow the order of the fields in the record, and each must stop at the message of
    // the field it hits. The cases after them keep the file readable but break a rule, such as
    // lengths 3, 2, 2, 2, 2, which add up to 1/8 + 4/4, more than a prefix code can have.
    const std::vector<Damage> cases = {
        {"cut in the header", cut(1), "Error reading subslice data %s\n"},
        {"cut in the subslice number", cut(7), "Error reading subslice data %s\n"},
        {"cut before the permutation", cut(8), "Error reading permutation %s\n"},
        {"cut in the symbol count", cut(S + 1), "Error in %s reading nsyms\n"},
        {"cut in the symbols", cut(SYMS + 6), "Error reading rp syms from %s\n"},
        {"cut before the code count", cut(C), "Error in %s reading nsyms\n"},
        {"cut in the codes", cut(CODES + 4), "Error reading huffcodes from %s\n"},
        {"cut in the start block", cut(START + 3), "Error reading start blocknum from %s\n"},
        {"cut in the first miniblock", cut(FIRST + 1), "Error reading first miniblock num from %s\n"},
        {"cut in the block count", cut(BLOCKS), "Error reading num blocks from %s\n"},
        {"cut in the miniblock count", cut(MINIS + 2), "Error reading num mini blocks from %s\n"},
        {"cut in the miniblock lengths", cut(LENGTHS + 1), "Error reading miniblock data from %s\n"},
        {"three bytes after the last record", [](WrittenFile &f) { f.index.insert(f.index.end(), {2, 1, 0}); },
         "Error reading subslice data %s\n"},
        {"piece count not the sum", [](WrittenFile &f) { f.index[0] = 3; }, "Index file %s header inconsistent\n"},
        {"three pieces in the 2-piece file", [](WrittenFile &f) { f.index[0] = 3, f.index[1] = 2; },
         "Index file %s header inconsistent\n"},
        {"a count beyond the slice table", [](WrittenFile &f) { f.index[0] = 10, f.index[1] = 9; },
         "Index file %s header inconsistent\n"},
        {"side to move 2", [](WrittenFile &f) { f.index[5] = 2; }, "Index file %s header inconsistent\n"},
        {"a subslice the slice does not have", [](WrittenFile &f) { f.index[6] = 1; },
         "Index file %s header inconsistent\n"},
        {"first miniblock 8", [=](WrittenFile &f) { set_bytes(f.index, FIRST, 8, 2); },
         "Index file %s header inconsistent\n"},
        {"block count not the blocks touched", [=](WrittenFile &f) { set_bytes(f.index, BLOCKS, 7, 4); },
         "Index file %s header inconsistent\n"},
        {"no miniblocks", [=](WrittenFile &f) { set_bytes(f.index, MINIS, 0, 4); },
         "Index file %s header inconsistent\n"},
        {"a symbol count beyond the file", [=](WrittenFile &f) { set_bytes(f.index, S, 60000, 2); },
         "Error reading rp syms from %s\n"},
        {"a pair that contains itself", [=](WrittenFile &f) { set_bytes(f.index, SYMS + 16, 0x00040003, 4); },
         "Error reading rp syms from %s\n"},
        {"two pairs in a cycle",
         [=](WrittenFile &f) {
             // Neither pair names itself, yet expanding 3 leads to 4 and back to 3 without
             // reaching a leaf. A check for symbols that contain themselves directly would miss
             // this.
             set_bytes(f.index, SYMS + 12, 0x00000004, 4);  // 3 = (4, 0)
             set_bytes(f.index, SYMS + 16, 0x00000003, 4);  // 4 = (3, 0)
         },
         "Error reading rp syms from %s\n"},
        {"a pair part beyond the symbols", [=](WrittenFile &f) { set_bytes(f.index, SYMS + 16, 0x00000009, 4); },
         "Error reading rp syms from %s\n"},
        {"no codes", [=](WrittenFile &f) {
             // The entries go together with the count, so that the fields after them are still
             // read from the right place and the empty code list is the one thing wrong.
             set_bytes(f.index, C, 0, 2);
             f.index.erase(f.index.begin() + CODES, f.index.begin() + START);
         },
         "Error reading huffcodes from %s\n"},
        {"lengths that are no prefix code", code_lengths({3, 2, 2, 2, 2}), "Error reading huffcodes from %s\n"},
        {"lengths too short for the codes", code_lengths({2, 2, 2, 2, 1}), "Error reading huffcodes from %s\n"},
        {"lengths not sorted", code_lengths({2, 3, 3, 2, 2}), "Error reading huffcodes from %s\n"},
        {"a code longer than 32 bits", code_lengths({33, 33, 2, 2, 2}), "Error reading huffcodes from %s\n"},
        {"a code of length 0 beside others", code_lengths({3, 3, 2, 2, 0}), "Error reading huffcodes from %s\n"},
        {"a code for a symbol beyond the list", [=](WrittenFile &f) { set_bytes(f.index, CODES, 5, 2); },
         "Error reading huffcodes from %s\n"},
        {"a start block beyond the data file", [=](WrittenFile &f) { set_bytes(f.index, START, 4000, 4); },
         "Error reading start blocknum from %s\n"},
        {"a data file shorter than its miniblocks", [](WrittenFile &f) { f.data.resize(4096); },
         "Error reading miniblock data from %s\n"},
        {"lengths that do not cover the subslice",
         [=](WrittenFile &f) { std::fill(f.index.begin() + LENGTHS, f.index.end(), 0); },
         "Error reading miniblock data from %s\n"},
        {"the same subslice twice",
         [](WrittenFile &f) { f.index.insert(f.index.end(), f.index.begin(), f.index.end()); },
         "Error reading index files.\n"},
    };
    for (const Damage &c : cases) {
        TempDir dir;
        WrittenFile f = encode_file(one);
        // More than 8 miniblocks span more than one block, so cutting the data file to 4096 bytes
        // really removes some of them.
        ASSERT_GT(f.records[0].lengths.size(), 8u);
        c.change(f);
        write_file(dir.str(), "db2", f);
        EgdbDriver *h = open_dir(dir.str());
        EXPECT_EQ(h, nullptr) << c.name;
        // Deleting null does nothing; this frees the driver of a case that opened against
        // expectation.
        delete h;
        char expected[400];
        // The message serves as the format. The one without a %s ignores the path.
        std::snprintf(expected, sizeof expected, c.message, (dir.str() + "/db2.idx_dtw").c_str());
        EXPECT_NE(log_text.find(expected), std::string::npos) << c.name << ":\n" << log_text;
    }
}

// The files change after opening: codes that run out before the position,
// or lengths that no longer reach it, give -2 and one log line, not garbage.
TEST(DtwReader, DataDamagedAfterOpeningGivesNotFound) {
    TempDir dir;
    const auto set = two_piece_set([](Material m, int side, std::uint32_t seed) { return leaves_only(m, side, seed, 4096); });
    const WrittenFile f = encode_file(set);
    // 1365 codes of 3 bits are all that fit once the data are zeros, so the miniblock has to cover
    // more positions for the test to reach the failing ones.
    ASSERT_GT(f.records[1].lengths[0], 1400u);
    write_file(dir.str(), "db2", f);
    EgdbDriver *h = open_dir(dir.str());
    ASSERT_NE(h, nullptr) << log_text;
    // Goes by the length the encoder recorded, not by the files, so the same positions are asked
    // after each kind of damage.
    auto lookups = [&] {
        std::vector<int> out;
        for (std::uint64_t i = 0; i < f.records[1].lengths[0]; ++i)
            out.push_back(h->lookup(index_to_position(i, set[1].material), set[1].side, 0));
        return out;
    };
    // Zero bits decode as the first code of the longest length (symbol 3),
    // 3 bits each: 1365 of them fill the miniblock, and the positions
    // after them are out of reach.
    const int fd = ::open((dir.str() + "/db2.cpr_dtw").c_str(), O_WRONLY);
    // As long as the data file, so that its contents change but not its size. No lookup has run
    // yet, so no block with the old bytes is in the cache.
    const std::vector<std::uint8_t> zeros(f.data.size(), 0);
    ASSERT_EQ(::pwrite(fd, zeros.data(), zeros.size(), 0), static_cast<ssize_t>(zeros.size()));
    ::close(fd);
    log_text.clear();
    std::vector<int> got = lookups();
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], i < 1365 ? 3 : WLD_NOT_IN_DATABASE) << i;
    // Many positions failed, but the log has a single line.
    EXPECT_EQ(log_text, "Error decoding data of " + dir.str() + "/db2.cpr_dtw\n");
    // Lengths read as zeros reach no position at all; the damage was
    // already reported.
    ASSERT_EQ(::truncate((dir.str() + "/db2.idx_dtw").c_str(), 0), 0);
    log_text.clear();
    got = lookups();
    // The driver takes the miniblock lengths from the index file at each lookup, so emptying that
    // file after the open affects even the positions that could still be read a moment ago.
    EXPECT_EQ(std::count(got.begin(), got.end(), WLD_NOT_IN_DATABASE), static_cast<long>(got.size()));
    EXPECT_EQ(log_text, "");
    delete h;
}

// A data file that fails to read after the open gives no value at every
// lookup that needs it, with one log line, not one a lookup.
TEST(DtwReader, UnreadableDataFileIsReportedOnce) {
    TempDir dir;
    const auto set = two_piece_set([](Material m, int side, std::uint32_t seed) { return leaves_only(m, side, seed, 4096); });
    write_file(dir.str(), "db2", encode_file(set));
    EgdbDriver *h = open_dir(dir.str());
    ASSERT_NE(h, nullptr) << log_text;
    DtwDriver &d = state_of(h);
    const std::string sink = dir.str() + "/write-only";
    const int fd = ::open(sink.c_str(), O_WRONLY | O_CREAT, 0600);  // reads from it fail
    ASSERT_GE(fd, 0);
    // dup2 puts the write-only file behind the number the driver already holds. The driver notices
    // no change, but its next read fails. Files that are not present have no descriptor to
    // replace.
    for (DtwFile &f : d.files) {
        if (!f.present) continue;
        ASSERT_EQ(::dup2(fd, f.data_fd), f.data_fd);
    }
    ::close(fd);
    log_text.clear();
    for (const SubsliceSpec &s : set) {
        // A full miniblock holds at least 1365 positions, so the three offsets of a slice need the
        // same block. The second and third fail as well only if the failed block does not stay in
        // the cache as if it had been loaded.
        for (std::uint64_t i : {0u, 100u, 700u})
            EXPECT_EQ(h->lookup(index_to_position(i, s.material), s.side, 0), WLD_NOT_IN_DATABASE) << i;
    }
    // Twelve lookups failed, three in each of the four slices, and one line was logged for all of
    // them.
    EXPECT_EQ(log_text, "Error reading file\n");
    delete h;
}

}  // namespace
