// The win/loss/draw reader over files a test helper writes with small
// catalogs: every value read back, the index file's damaged forms, the
// block cache and the memory budget.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "egdb/autoload_plan.h"
#include "egdb/block_hash.h"
#include "egdb/detect_database.h"
#include "egdb/position_index.h"
#include "egdb/reverse_colours.h"
#include "egdb/wld_driver.h"
#include "egdb/wld_handle.h"
#include "egdb/wld_index.h"
#include "wld_test_files.h"

namespace fs = std::filesystem;
using namespace wldtest;

namespace {

// capture is a plain function without state of its own, so the text it receives is gathered in a
// global. The lock covers the appends; the tests read log_text without it, after the call that
// logs has returned. In the named pipe test that call runs on a second thread.
std::mutex log_mutex;
std::string log_text;
void capture(const char *text) {
    std::lock_guard<std::mutex> lock(log_mutex);
    log_text += text;
}

// Owns one fresh directory and removes it with all its contents on destruction. A test set holds
// one as a member, so its files last as long as the set and must not be opened by name afterwards.
struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp overwrites the six X in place, so the template has to be a writable array, not a
        // pointer to a string literal.
        char name[] = "/tmp/wldtestXXXXXX";
        path = mkdtemp(name);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string str() const { return path.string(); }
};

// Runs of random length (1 to `longest`) of values drawn from `values`.
std::vector<std::uint8_t> run_values(std::size_t n, std::uint32_t seed, int longest, std::vector<std::uint8_t> values) {
    // The output of mt19937 for a given seed is fixed by the C++ standard, and the plain
    // remainders below add nothing that varies between libraries, so a seed gives the same values
    // on every platform.
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> out;
    out.reserve(n);
    while (out.size() < n) {
        const std::size_t length = 1 + rng() % longest;
        const std::uint8_t v = values[rng() % values.size()];
        // The last run is cut at n, so the result has exactly one value per position. Neighbouring
        // runs may draw the same value and merge, so a stretch of equal values can be longer than
        // `longest`.
        for (std::size_t i = 0; i < length && out.size() < n; ++i) out.push_back(v);
    }
    return out;
}

SubsliceData slice_data(Material m, int side, std::vector<std::uint8_t> values) {
    SubsliceData d;
    d.material = m;
    d.side = side;
    d.values = std::move(values);
    return d;
}

// A subslice with one value for all its positions, given by its index character. `values` stays
// empty, so code that reads the data has to test `single` first, as expect_values does.
SubsliceData single(Material m, int side, char c) {
    SubsliceData d;
    d.material = m;
    d.side = side;
    d.single = c;
    return d;
}

// The partials format works from fixed code tables and gets no catalogs. The other formats keep a
// pointer to the test catalogs, which therefore must outlive each driver opened with these codes.
WldCodes codes(WldFormat f) {
    WldCodes c;
    c.format = f;
    c.catalogs = f == FORMAT_PARTIALS ? nullptr : &test_catalogs();
    return c;
}

// Neighbouring blocks differ in both catalog and value map, so decoding a block with the codes of
// the one before it gives wrong values. Block 4, for example, gets catalog 1 and the identity map,
// block 5 catalog 2 and the reversed one. The six combinations repeat after six blocks.
WriteOptions idx1_options() {
    WriteOptions o;
    o.codes = codes(FORMAT_IDX1);
    o.catalog_of_block = [](std::uint32_t b) { return static_cast<int>(b % 3); };
    o.vmap_of_block = [](std::uint32_t b) { return std::uint8_t(b % 2 ? 0x1B : 0xE4); };  // reversed, identity
    return o;
}

// Writes a file pair without any subslice. An open needs the one-file sets up to its piece count
// to be present, and fails when one is missing, so the sets a test does not care about are filled
// in this way.
void write_empty(const std::string &dir, const std::string &base, WldFormat f) {
    write_file(dir, base, WrittenFile{}, f);
}

// Every position of every subslice with data reads back its value.
void expect_values(EgdbDriver *h, const std::vector<SubsliceData> &slices, bool conditional = false) {
    for (const SubsliceData &d : slices) {
        const std::uint64_t n = slice_size(d.material);
        for (std::uint64_t i = 0; i < n; ++i) {
            const Position p = index_to_position(i, d.material);
            // The place of the character in "+-=." plus one is the value: '+' gives 1, '-' gives 2
            // and '=' gives 3. The dot stands at place 3 and would become 4, so it is turned into
            // 0 by the first branch.
            const int expected = d.single ? std::string("+-=.").find(d.single) == 3
                                                ? 0
                                                : static_cast<int>(std::string("+-=.").find(d.single)) + 1
                                          : d.values[i];
            const int got = h->lookup(p, d.side, conditional ? 1 : 0);
            if (got != expected) {
                ADD_FAILURE() << "material " << d.material.bm << d.material.bk << d.material.wm << d.material.wk
                              << " side " << d.side << " index " << i << ": " << got << " not " << expected;
                // Gives up at the first difference, leaving the remaining slices unchecked too:
                // one wrongly decoded token shifts what follows it and would otherwise report
                // thousands of failures.
                return;
            }
        }
    }
}

// A 2 and 3 piece set in the ".idx1" format.
struct Idx1Set {
    TempDir dir;
    std::vector<SubsliceData> db2, db3;
    WrittenFile f2, f3;

    Idx1Set() {
        // The longest run differs from slice to slice, from 3 to 5000, so that both tokens for
        // short mixed stretches and tokens for long runs get used. Each slice has its own seed, so
        // a mix-up between two slices shows as wrong values.
        db2 = {slice_data({1, 0, 1, 0}, BLACK, run_values(slice_size({1, 0, 1, 0}), 1, 3, {1, 2, 3})),
               slice_data({0, 1, 1, 0}, BLACK, run_values(slice_size({0, 1, 1, 0}), 2, 40, {1, 3})),
               single({0, 1, 1, 0}, WHITE, '+'),
               slice_data({0, 1, 0, 1}, BLACK, run_values(slice_size({0, 1, 0, 1}), 3, 5000, {3, 1}))};
        db3 = {slice_data({2, 0, 1, 0}, BLACK, run_values(slice_size({2, 0, 1, 0}), 4, 3, {1, 2, 3})),
               slice_data({2, 0, 1, 0}, WHITE, run_values(slice_size({2, 0, 1, 0}), 5, 300, {1, 2, 3})),
               single({1, 1, 1, 0}, BLACK, '-')};
        // The encoded files are kept as members so that a test can check the size of the data and
        // see that the set really covers the layout it is meant to cover.
        f2 = encode_file(db2, idx1_options());
        f3 = encode_file(db3, idx1_options());
        write_file(dir.str(), "db2", f2, FORMAT_IDX1);
        write_file(dir.str(), "db3", f3, FORMAT_IDX1);
        write_empty(dir.str(), "db4", FORMAT_IDX1);
        write_empty(dir.str(), "db5", FORMAT_IDX1);
    }
};

// Clears the log first, so that log_text afterwards holds the messages of this open alone. The
// result is null when the open fails; otherwise the caller deletes it. `cache_mb` is the memory
// budget: the tests use 64 or 200 to have everything in memory and 1 to force lookups through the
// cache.
EgdbDriver *open_set(const std::string &dir, int kind, WldFormat f, int pieces, int cache_mb) {
    log_text.clear();
    return open_wld_driver(kind, codes(f), pieces, cache_mb, dir, capture);
}

// Gives the tests the driver's inner state. The cast is unchecked: it holds for handles from
// open_set, and the pointer must have been tested for null before.
WldDriver &state_of(EgdbDriver *h) { return *static_cast<WldDriver *>(h); }

TEST(WldReader, Idx1ValuesReadBackWithTrailingSlashOrNot) {
    Idx1Set set;
    // The set exercises what it should: subslices that start inside a
    // miniblock and a short last block.
    ASSERT_NE(set.f3.data.size() % WLD_BLOCK_SIZE, 0u);
    // More than three blocks means at least blocks 0 to 3, so with the catalog chosen as block
    // modulo 3 each of the three catalogs is used, and both value maps as well.
    ASSERT_GT(set.f3.data.size(), 3u * WLD_BLOCK_SIZE);
    for (const std::string &dir : {set.dir.str(), set.dir.str() + "/"}) {
        EgdbDriver *h = open_set(dir, EGDB_WLD_IDX1, FORMAT_IDX1, 5, 64);
        ASSERT_NE(h, nullptr) << log_text;
        expect_values(h, set.db2);
        expect_values(h, set.db3);
        int mid_miniblock = 0;
        for (const DbFile &f : state_of(h).files)
            for (const Subdb *s : f.subslices) mid_miniblock += s->start_offset % WLD_MINIBLOCK_SIZE != 0;
        EXPECT_GE(mid_miniblock, 2);  // subslices that begin inside a miniblock the previous one ends in
        int pieces = 0, one_side = 0;
        h->get_pieces(&pieces, &one_side);
        EXPECT_EQ(pieces, 5);
        EXPECT_EQ(h->get_kind(), EGDB_WLD_IDX1);
        const EgdbStats s = h->get_stats();
        EXPECT_EQ(s.values[STAT_CACHE_LOADS], 0u);  // all held in memory
        // Only stored slices have been asked for up to here, so a lookup that ended without a
        // value would make the two counters differ.
        EXPECT_EQ(s.values[STAT_LOOKUPS], s.values[STAT_VALID_RETURNS]);
        h->reset_stats();
        for (std::uint64_t v : h->get_stats().values) EXPECT_EQ(v, 0u);
        delete h;
    }
}

TEST(WldReader, SingleValueSubslicesReadNoData) {
    Idx1Set set;
    EgdbDriver *h = open_set(set.dir.str(), EGDB_WLD_IDX1, FORMAT_IDX1, 5, 64);
    ASSERT_NE(h, nullptr);
    // These two are the '+' and the '-' subslice. Their answers come from the index entry, so
    // neither the counter for blocks in memory nor those of the cache may move, while valid
    // returns are still counted.
    expect_values(h, {set.db2[2], set.db3[2]});
    const EgdbStats s = h->get_stats();
    EXPECT_EQ(s.values[STAT_AUTOLOAD_HITS], 0u);
    EXPECT_EQ(s.values[STAT_CACHE_LOADS] + s.values[STAT_CACHE_HITS], 0u);
    EXPECT_GT(s.values[STAT_VALID_RETURNS], 0u);
    delete h;
}

TEST(WldReader, LookupsOutsideTheStoredSlices) {
    Idx1Set set;
    EgdbDriver *h = open_set(set.dir.str(), EGDB_WLD_IDX1, FORMAT_IDX1, 5, 64);
    ASSERT_NE(h, nullptr);
    const Position two = index_to_position(5, {1, 0, 1, 0});
    // Nothing left for one side: decided without a table.
    Position black_gone = two;
    black_gone.black = 0;
    // `kings` covers both colours, so the bits of the removed black pieces have to go too;
    // otherwise the position would have kings on empty squares.
    black_gone.kings &= black_gone.white;
    EXPECT_EQ(h->lookup(black_gone, BLACK, 0), WLD_LOSS);
    EXPECT_EQ(h->lookup(black_gone, WHITE, 0), WLD_WIN);
    // (1,1,1,0) with white to move was not written, black to move was.
    EXPECT_EQ(h->lookup(index_to_position(9, {1, 1, 1, 0}), WHITE, 0), WLD_UNKNOWN);
    // The two failures differ: a material with one side stored answers unknown for the other side,
    // while a material without any slice, as in the next lookup, is reported as not in the
    // database.
    EXPECT_EQ(h->lookup(index_to_position(9, {1, 1, 1, 0}), BLACK, 0), WLD_LOSS);
    // A material of which no slice was written.
    EXPECT_EQ(h->lookup(index_to_position(7, {2, 0, 0, 1}), BLACK, 0), WLD_NOT_IN_DATABASE);
    // Identical material with white to move is read as black to move, reversed.
    const Position reversed = reverse_colours(two);
    // db2 stores this material for black to move only. Swapping the colours of position 5 and
    // giving white the move is the same game situation, so the answer has to be the value stored
    // at index 5.
    EXPECT_EQ(h->lookup(reversed, WHITE, 0), set.db2[0].values[5]);
    delete h;
}

TEST(WldReader, NonPermutationVmapReadsZero) {
    // A map holds four two-bit digits, lowest first. 0xE4 is 11 10 01 00 in binary and reads 0, 1,
    // 2, 3; 0x1B is 00 01 10 11 and reads 3, 2, 1, 0. 0x55 repeats the digit 1 four times, is no
    // permutation, and so gives zeros throughout.
    EXPECT_EQ(value_permutation(0xE4), (std::array<std::uint8_t, 4>{0, 1, 2, 3}));
    EXPECT_EQ(value_permutation(0x1B), (std::array<std::uint8_t, 4>{3, 2, 1, 0}));
    EXPECT_EQ(value_permutation(0x55), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    TempDir dir;
    WriteOptions o = idx1_options();
    o.vmap_of_block = [](std::uint32_t) { return std::uint8_t{0x55}; };
    const std::vector<SubsliceData> db2 = {
        slice_data({1, 0, 1, 0}, BLACK, run_values(slice_size({1, 0, 1, 0}), 1, 3, {1, 2, 3}))};
    write_file(dir.str(), "db2", encode_file(db2, o), FORMAT_IDX1);
    for (const char *b : {"db3", "db4", "db5"}) write_empty(dir.str(), b, FORMAT_IDX1);
    EgdbDriver *h = open_set(dir.str(), EGDB_WLD_IDX1, FORMAT_IDX1, 5, 64);
    ASSERT_NE(h, nullptr);
    // Same material and side as the slice written, but with zero expected at each position:
    // whatever raw value the tokens give, this map turns it into 0.
    SubsliceData zeros = db2[0];
    std::fill(zeros.values.begin(), zeros.values.end(), 0);
    expect_values(h, {zeros});
    delete h;
}

TEST(WldReader, ValueMapAndPartialsFormats) {
    TempDir dir;
    // ".idx" with six mapped values per subslice; per-material files from 5 pieces.
    SubsliceData a = slice_data({1, 0, 1, 0}, BLACK, run_values(slice_size({1, 0, 1, 0}), 7, 30, {1, 2, 3, 5}));
    // The two subslices of the file carry different maps: value 5 stands first here and last in
    // the map of `b`, and value 4 the other way round. Decoding one subslice with the map of the
    // other therefore shows.
    a.mapped = {5, 1, 2, 3, 0, 4};
    SubsliceData b = slice_data({0, 1, 1, 0}, BLACK, run_values(slice_size({0, 1, 1, 0}), 8, 3, {1, 2, 3, 4}));
    b.mapped = {4, 1, 2, 3, 0, 5};
    SubsliceData c = slice_data({2, 0, 1, 0}, BLACK, run_values(slice_size({2, 0, 1, 0}), 9, 25, {2, 3}));
    WriteOptions o;
    o.codes = codes(FORMAT_VMAP);
    o.vmap_catalog = 2;
    write_file(dir.str(), "db2", encode_file({a, b}, o), FORMAT_VMAP);
    // The second file uses another catalog than the first, so the catalog has to be taken from the
    // file's own index and not carried over.
    o.vmap_catalog = 0;
    write_file(dir.str(), "db3", encode_file({c}, o), FORMAT_VMAP);
    write_empty(dir.str(), "db4", FORMAT_VMAP);
    EgdbDriver *h = open_set(dir.str(), EGDB_WLD_VMAP, FORMAT_VMAP, 4, 64);
    ASSERT_NE(h, nullptr) << log_text;
    expect_values(h, {a, b, c});
    // Here the side that was not written is reported as not in the database. The partials format
    // answers unknown to the same question further down, so callers have to treat both results as
    // no value.
    EXPECT_EQ(h->lookup(index_to_position(3, {2, 0, 1, 0}), WHITE, 0), WLD_NOT_IN_DATABASE);
    delete h;

    // ".idx" with the fixed code tables, with and without partial values.
    TempDir pdir;
    SubsliceData p = slice_data({1, 0, 1, 0}, BLACK, run_values(slice_size({1, 0, 1, 0}), 10, 2000, {1, 2, 3}));
    SubsliceData q = slice_data({0, 1, 1, 0}, BLACK, run_values(slice_size({0, 1, 1, 0}), 11, 2, {0, 1, 2, 3, 4, 5}));
    // The flag belongs to the subslice, not to the file: `p` in the same file stays without it, so
    // the reader has to choose the code table anew for each subslice.
    q.partials = true;
    SubsliceData r = slice_data({2, 0, 1, 0}, BLACK, run_values(slice_size({2, 0, 1, 0}), 12, 2, {1, 2, 3}));
    WriteOptions po;
    po.codes = codes(FORMAT_PARTIALS);
    write_file(pdir.str(), "db2", encode_file({p, q}, po), FORMAT_PARTIALS);
    write_file(pdir.str(), "db3", encode_file({r}, po), FORMAT_PARTIALS);
    write_empty(pdir.str(), "db4", FORMAT_PARTIALS);
    h = open_set(pdir.str(), EGDB_WLD_PARTIALS, FORMAT_PARTIALS, 4, 64);
    ASSERT_NE(h, nullptr) << log_text;
    expect_values(h, {p, q, r});
    EXPECT_EQ(h->lookup(index_to_position(3, {2, 0, 1, 0}), WHITE, 0), WLD_UNKNOWN);
    delete h;
}

// Checks single entries of the two fixed code tables directly, without a file. The last argument
// of raw_value is the position within the token, and a position past the token's end gives -1.
TEST(WldReader, PartialsCodeTables) {
    Subdb plain;
    WldCodes c = codes(FORMAT_PARTIALS);
    for (std::uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(raw_value(c, plain, 0, 0, k), WLD_WIN);
        EXPECT_EQ(raw_value(c, plain, 0, 80, k), WLD_DRAW);
    }
    // Tokens 0 and 80 cover four positions, k from 0 to 3, so 4 is the first one outside. Token 81
    // is already longer, with 5 positions, and 138 covers 10000; from 139 on the value changes to
    // a loss.
    EXPECT_EQ(raw_value(c, plain, 0, 0, 4), -1);
    EXPECT_EQ(run_lengths(c, plain, 0)[81], 5);
    EXPECT_EQ(run_lengths(c, plain, 0)[81 + 57], 10000);
    EXPECT_EQ(raw_value(c, plain, 0, 81 + 58, 0), WLD_LOSS);
    Subdb flagged;
    // The flag alone switches the table, since codes and block argument stay the same. Token 35
    // now holds value 5 at both of its first two positions, and token 36 + 36 * 4 = 180 gives a
    // partial value.
    flagged.partials = true;
    EXPECT_EQ(raw_value(c, flagged, 0, 35, 0), 5);
    EXPECT_EQ(raw_value(c, flagged, 0, 35, 1), 5);
    EXPECT_EQ(run_lengths(c, flagged, 0)[36 + 35], 500);
    EXPECT_EQ(raw_value(c, flagged, 0, 36 + 36 * 4, 0), WLD_DRAW_OR_LOSS);
}

// Damaged index files: each gives its line in the log and a failed open.
TEST(WldReader, DamagedIndexFilesFailWithTheirMessage) {
    struct Case {
        const char *what;
        std::string text;
        const char *message;
    };
    // Each text breaks one rule. The slice 1,0,1,0 has a single subslice, so number 1 is out of
    // range; an offset of 5000 does not fit a block of 4096 bytes; and with three catalogs the
    // highest valid number is 2. The value map 228 is 0xE4, the identity, and is not at fault.
    const std::vector<Case> cases = {
        {"header with fewer fields", "BASE1,0,1,0,b:+\n", "Error parsing"},
        {"count above 5", "BASE6,0,1,0,0,b:+\n", "Error parsing"},
        {"subslice outside its slice", "BASE1,0,1,0,1,b:+\n", "Error parsing"},
        {"pieces of another file", "BASE2,0,1,0,0,b:+\n", "Error parsing"},
        {"same subslice twice", "BASE1,0,1,0,0,b:+\nBASE1,0,1,0,0,b:-\n", "Error parsing"},
        {"bad single value", "BASE1,0,1,0,0,b:x\n", "Bad singlevalue line"},
        {"bad first block line", "BASE1,0,1,0,0,b:0/0,0\n", "Bad line"},
        {"start offset beyond the block", "BASE1,0,1,0,0,b:0/5000,0,228\n", "Bad line"},
        {"catalog beyond the catalogs", "BASE1,0,1,0,0,b:0/0,3,228\n", "Bad line"},
        {"text in place of numbers", "BASE1,0,x,0,0,b:+\n", "Error parsing"},
        {"truncated file", "BASE1,0,1,0,0,b:0/0,0,228\nBASE0,1,1", "Error parsing"},
        {"junk after the blocks", "BASE1,0,1,0,0,b:0/0,0,228\n12,0\n", "Error parsing"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        // The data file exists and holds some bytes, and the other sets are valid and empty, so
        // the open can fail only because of the index text.
        write_file(dir.str(), "db2", WrittenFile{c.text, std::vector<std::uint8_t>(100, 0)}, FORMAT_IDX1);
        for (const char *b : {"db3", "db4", "db5"}) write_empty(dir.str(), b, FORMAT_IDX1);
        EgdbDriver *h = open_set(dir.str(), EGDB_WLD_IDX1, FORMAT_IDX1, 5, 64);
        EXPECT_EQ(h, nullptr) << c.what;
        // Does nothing for the expected null, and frees the driver if the open succeeded after
        // all.
        delete h;
        EXPECT_NE(log_text.find(c.message), std::string::npos) << c.what << ": " << log_text;
    }
}

// A subslice left out of one file (its blocks run past that data file) is
// still that file's: a second file that names it again is damaged, as a
// subslice stored twice in one file is, and must not take over an entry the
// first file's block list still points to.
TEST(WldReader, SubsliceLeftOutOfOneFileIsNotClaimedByAnother) {
    const std::string header = "BASE5,0,1,0,0,b:0/0,0,228\n";
    SliceTable slices;
    std::uint64_t allocated = 0;
    DbFile first, second;
    // The header names 5 + 0 + 1 + 0 = 6 pieces, and an index text is refused when its pieces do
    // not match those of the file.
    first.pieces = second.pieces = 6;
    first.blocks = 0;  // the data file is empty: the subslice cannot be read
    second.blocks = 1;
    second.size = WLD_BLOCK_SIZE;
    IndexSource source;
    source.text = header;
    source.name = "first";
    source.catalog_count = 3;
    source.file_index = 0;
    log_text.clear();
    // Leaving a subslice out is not an error: the read succeeds and just logs it. The table entry
    // is taken all the same, which makes the second read below fail.
    ASSERT_TRUE(read_index_text(source, first, slices, capture, allocated));
    EXPECT_NE(log_text.find("Subslice beyond the data file"), std::string::npos) << log_text;
    source.name = "second";
    source.file_index = 1;
    EXPECT_FALSE(read_index_text(source, second, slices, capture, allocated));
    EXPECT_NE(log_text.find("Error parsing second"), std::string::npos) << log_text;
    // The entry must be as the first read left it: it belongs to file 0 and has one block start. A
    // second start would mean that the refused file had added its block before the failure was
    // noticed.
    const Subdb &s = slices[slice_table_index(Material{5, 0, 1, 0}, BLACK)][0];
    EXPECT_EQ(s.file, 0);
    EXPECT_EQ(s.block_starts.size(), 1u);
}

// Runs `f` on a thread of its own: true when it ends within 5 seconds
// without a writer on the named pipes `pipes`. When it waits for one, the
// pipes are opened for writing until it ends, so that the test never hangs.
bool ends_without_a_writer(const std::function<void()> &f, const std::vector<std::string> &pipes) {
    // launch::async forces a real thread; a deferred task would not start until someone waited for
    // its result. The destructor of this future waits for the task to end, so returning with `f`
    // still blocked on a pipe would hang the test.
    auto run = std::async(std::launch::async, f);
    if (run.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
    while (run.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        for (const std::string &p : pipes) {
            // Opening a pipe for writing without blocking fails when no reader is there, so
            // nothing can hang here. When a reader waits, the open lets it go on and the close
            // gives it an end of file. This repeats, because `f` may open a pipe more than once.
            const int fd = ::open(p.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
    }
    return false;
}

// A named pipe in place of a database file is refused at once, by the
// detection and by the open, as a missing file is: nothing waits for a writer.
TEST(WldReader, NamedPipesAreNotWaitedFor) {
    for (const char *name : {"db3.idx1", "db3.cpr1"}) {
        Idx1Set set;
        const std::string pipe = set.dir.str() + "/" + name;
        // mkfifo does not replace an existing file, so the regular one has to go first. Each name
        // gets a new set, so that just one file is a pipe at a time.
        fs::remove(pipe);
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        EgdbDriver *h = nullptr;
        // The thread writes `h`, and the helper returns after that thread has ended, so reading
        // `h` below is no race.
        EXPECT_TRUE(ends_without_a_writer([&] { h = open_set(set.dir.str(), EGDB_WLD_IDX1, FORMAT_IDX1, 5, 64); },
                                          {pipe}))
            << name;
        EXPECT_EQ(h, nullptr) << name;
        delete h;
        EXPECT_NE(log_text.find(name), std::string::npos) << log_text;
    }
    TempDir dir;
    const std::string pipe = dir.str() + "/db2.idx1";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    int found = -1, kind = 0, pieces = 0;
    EXPECT_TRUE(ends_without_a_writer([&] { found = detect_database(dir.str(), &kind, &pieces); }, {pipe}));
    EXPECT_EQ(found, 1);
}

TEST(WldReader, MissingAndMismatchedDataFiles) {
    {  // A missing one-file data file fails the open.
        Idx1Set set;
        fs::remove(set.dir.path / "db3.cpr1");
        EXPECT_EQ(open_set(set.dir.str(), EGDB_WLD_IDX1, FORMAT_IDX1, 5, 64), nullptr);
        EXPECT_NE(log_text.find("Cannot open "), std::string::npos) << log_text;
    }
    {  // A missing one-file index file too.
        Idx1Set set;
        fs::remove(set.dir.path / "db4.idx1");
        EXPECT_EQ(open_set(set.dir.str(), EGDB_WLD_IDX1, FORMAT_IDX1, 5, 64), nullptr);
        EXPECT_NE(log_text.find("cannot open index file"), std::string::npos) << log_text;
    }
    {  // A data file cut short: the slices it no longer holds are absent.
        Idx1Set set;
        // Keeps one whole block and 10 bytes of a file with more than three blocks, so the index
        // lists blocks that the data no longer has.
        fs::resize_file(set.dir.path / "db3.cpr1", WLD_BLOCK_SIZE + 10);
        EgdbDriver *h = open_set(set.dir.str(), EGDB_WLD_IDX1, FORMAT_IDX1, 5, 64);
        ASSERT_NE(h, nullptr);
        EXPECT_NE(log_text.find("count of index blocks dont match"), std::string::npos) << log_text;
        expect_values(h, set.db2);
        const Material m{2, 0, 1, 0};
        for (std::uint64_t i = 0; i < slice_size(m); i += 997) {
            const int v = h->lookup(index_to_position(i, m), WHITE, 0);
            // Each sampled position may give its true value or none at all. What must not appear
            // is a different value, decoded from bytes beyond the end of the file.
            EXPECT_TRUE(v == set.db3[1].values[i] || v == WLD_UNKNOWN || v == WLD_NOT_IN_DATABASE) << v;
        }
        delete h;
    }
    {  // A per-material data file that is missing leaves its slices out.
        Idx1Set set;
        const Material m{5, 0, 1, 0};
        // This subslice has a single value and needs no data to be answered, yet without its data
        // file the whole material is left out. Unlike a missing one-file set, that does not fail
        // the open.
        write_file(set.dir.str(), "db6-5010", encode_file({single(m, BLACK, '=')}, idx1_options()), FORMAT_IDX1);
        fs::remove(set.dir.path / "db6-5010.cpr1");
        EgdbDriver *h = open_set(set.dir.str(), EGDB_WLD_IDX1, FORMAT_IDX1, 6, 64);
        ASSERT_NE(h, nullptr) << log_text;
        EXPECT_NE(log_text.find("db6-5010.cpr1 not present"), std::string::npos) << log_text;
        EXPECT_EQ(h->lookup(index_to_position(0, m), BLACK, 0), WLD_NOT_IN_DATABASE);
        delete h;
    }
}

TEST(WldReader, AutoloadThreshold) {
    struct Case {
        long long total, free;
        int threshold;
    };
    // The cases stand on both sides of possible steps. With 81 of 100 free the threshold is 101,
    // with 80 it drops to 15; between 14 and 15, or 1000 and 1001, of 5000 it must not change.
    for (const Case &c : {Case{5000, 14, 2}, Case{5000, 15, 2}, Case{5000, 1000, 350}, Case{5000, 1001, 350},
                          Case{100, 81, 101}, Case{100, 80, 15}}) {
        EXPECT_EQ(autoload_threshold(c.total, c.free), c.threshold) << c.total << " " << c.free;
    }
}

// A 6-piece file behind 24 MB of blocks that no subslice uses, so that it
// is not held in memory and goes through the cache.
struct CachedSet {
    Idx1Set small;
    SubsliceData six;
    Material m{5, 0, 1, 0};
    // 6144 blocks of 4096 bytes are the 24 MB; the subslice's own data starts in this block. Lower
    // block numbers can thus be loaded to fill the cache without ever bringing in a block the
    // lookups need.
    std::uint32_t first_block = 6144;

    CachedSet() {
        // The first 200000 positions have runs of at most 60, which take many tokens and so spread
        // over the data. The rest has runs of up to 100000, which keeps a slice of millions of
        // positions small on disk.
        std::vector<std::uint8_t> v = run_values(200000, 21, 60, {1, 2, 3});
        const std::vector<std::uint8_t> rest = run_values(slice_size(m) - v.size(), 22, 100000, {1, 3});
        v.insert(v.end(), rest.begin(), rest.end());
        six = slice_data(m, BLACK, std::move(v));
        WriteOptions o = idx1_options();
        o.leading_bytes = static_cast<std::size_t>(first_block) * WLD_BLOCK_SIZE;
        o.catalog_of_block = [](std::uint32_t b) { return b % 2 ? 1 : 0; };
        write_file(small.dir.str(), "db6-5010", encode_file({six, single(m, WHITE, '=')}, o), FORMAT_IDX1);
    }
};

DbFile &six_file(WldDriver &d) {
    for (DbFile &f : d.files)
        if (f.base == "db6-5010") return f;
    // ASSERT macros work only in functions that return void, so a missing file is reported by an
    // exception, which ends the test as failed.
    throw std::runtime_error("no db6-5010");
}

// Written once: encoding its 49 million positions takes seconds.
const CachedSet &cached_set() {
    // Made at the first call and shared by the tests that follow, which must leave its files
    // unchanged. A test that needs a failing file has to bring it about in its own driver.
    static const CachedSet *set = new CachedSet;
    return *set;
}

TEST(WldReader, CachedFileReadsBackAndCountsBuffers) {
    const CachedSet &set = cached_set();
    EgdbDriver *h = open_set(set.small.dir.str(), EGDB_WLD_IDX1, FORMAT_IDX1, 6, 1);
    ASSERT_NE(h, nullptr) << log_text;
    WldDriver &d = state_of(h);
    EXPECT_NE(log_text.find("Allocating the minimum 2560 cache buffers"), std::string::npos) << log_text;
    // The 1 MB asked for is overruled by the minimum: 2560 buffers of 4096 bytes take 10 MB. The
    // file still does not fit, as its unused blocks alone are 24 MB.
    EXPECT_EQ(d.buffer_count, 2560);
    EXPECT_NE(log_text.find("autoload db3\n"), std::string::npos);
    EXPECT_EQ(log_text.find("autoload db6-5010"), std::string::npos);
    EXPECT_NE(log_text.find("preload db6-5010\n"), std::string::npos);
    const DbFile &f = six_file(d);
    EXPECT_FALSE(f.autoload);
    // Every position in the short runs, a sample of the rest.
    for (std::uint64_t i = 0; i < set.six.values.size(); i += i < 250000 ? 1 : 977) {
        const int v = h->lookup(index_to_position(i, set.m), BLACK, 0);
        ASSERT_EQ(v, set.six.values[i]) << i;
    }
    EXPECT_EQ(h->lookup(index_to_position(12345, set.m), WHITE, 0), WLD_DRAW);
    expect_values(h, set.small.db3);
    delete h;
}

TEST(WldReader, LeastRecentlyUsedReplacementAndTheConditionalFlag) {
    const CachedSet &set = cached_set();
    EgdbDriver *h = open_set(set.small.dir.str(), EGDB_WLD_IDX1, FORMAT_IDX1, 6, 1);
    ASSERT_NE(h, nullptr) << log_text;
    WldDriver &d = state_of(h);
    DbFile &f = six_file(d);
    Subdb &s = *f.subslices.front();
    const int n = d.buffer_count;
    const auto cached = [&](int block) { return d.cache.find(s.file, static_cast<std::uint32_t>(block)); };
    // Fill every buffer with blocks no subslice uses (oldest first).
    for (int i = 0; i < n; ++i) load_block(d, s, static_cast<std::uint32_t>(i));
    for (int i = 0; i < n; ++i) EXPECT_GE(cached(i), 0);
    EXPECT_EQ(cached(set.first_block), -1);
    // The next load replaces the block loaded first, unless it was touched.
    touch_block(d, cached(0));
    load_block(d, s, static_cast<std::uint32_t>(n));
    EXPECT_GE(cached(0), 0);
    EXPECT_EQ(cached(1), -1);
    load_block(d, s, static_cast<std::uint32_t>(n + 1));
    EXPECT_EQ(cached(2), -1);
    EXPECT_GE(cached(0), 0);

    // The subslice's blocks are gone now: a conditional lookup reads nothing.
    const Position p = index_to_position(1000, set.m);
    h->reset_stats();
    EXPECT_EQ(h->lookup(p, BLACK, 1), WLD_NOT_CACHED);
    EXPECT_EQ(h->get_stats().values[STAT_CACHE_LOADS], 0u);
    // An unconditional lookup reads the block and counts one load but no hit. The conditional one
    // after it finds the block cached, so it adds the single hit and no load.
    EXPECT_EQ(h->lookup(p, BLACK, 0), set.six.values[1000]);
    EXPECT_EQ(h->get_stats().values[STAT_CACHE_LOADS], 1u);
    EXPECT_EQ(h->lookup(p, BLACK, 1), set.six.values[1000]);
    EXPECT_EQ(h->get_stats().values[STAT_CACHE_LOADS], 1u);
    EXPECT_EQ(h->get_stats().values[STAT_CACHE_HITS], 1u);
    delete h;
}

// A block that cannot be read (the file cut short or failing after the
// open) gives no value and is not taken for cached: the buffer's old bytes
// must never be read as that block.
TEST(WldReader, UnreadableBlockGivesNoValueAndIsNotCached) {
    const CachedSet &set = cached_set();
    EgdbDriver *h = open_set(set.small.dir.str(), EGDB_WLD_IDX1, FORMAT_IDX1, 6, 1);
    ASSERT_NE(h, nullptr) << log_text;
    WldDriver &d = state_of(h);
    DbFile &f = six_file(d);
    Subdb &s = *f.subslices.front();
    // Fills the buffers with other blocks, so that the lookups below have to read from the file
    // and an old buffer content is there to be mistaken for the block.
    for (int i = 0; i < d.buffer_count; ++i) load_block(d, s, static_cast<std::uint32_t>(i));
    TempDir dir;
    const std::string empty = dir.str() + "/empty";
    std::ofstream(empty).close();
    const int fd = ::open(empty.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Makes the driver's open descriptor refer to the empty file while keeping its number, so
    // later reads meet the end of file at once. The shared set on disk is not touched.
    ASSERT_EQ(::dup2(fd, f.fd), f.fd);
    ::close(fd);
    log_text.clear();
    // 1001 and 150001 are neighbours of the first two positions. They are asked after the failed
    // reads, when a buffer wrongly entered as cached would answer from its old bytes.
    for (std::uint64_t i : {1000u, 150000u, 1001u, 150001u}) {
        const Position p = index_to_position(i, set.m);
        EXPECT_EQ(h->lookup(p, BLACK, 0), WLD_UNKNOWN) << i;
        EXPECT_EQ(h->lookup(p, BLACK, 1), WLD_NOT_CACHED) << i;
    }
    // Logged once for the file, not at every lookup during a search.
    const std::size_t first = log_text.find("Error reading file");
    EXPECT_NE(first, std::string::npos) << log_text;
    EXPECT_EQ(log_text.find("Error reading file", first + 1), std::string::npos) << log_text;
    delete h;
}

TEST(WldReader, WholeDatabaseInMemoryNeedsNoBuffers) {
    const CachedSet &set = cached_set();
    EgdbDriver *h = open_set(set.small.dir.str(), EGDB_WLD_IDX1, FORMAT_IDX1, 6, 200);
    ASSERT_NE(h, nullptr) << log_text;
    EXPECT_EQ(state_of(h).buffer_count, 0);
    EXPECT_TRUE(six_file(state_of(h)).autoload);
    // The lookups are conditional and still have to give values, since a file held in memory never
    // needs a read. The range passes position 200000, where the long runs begin.
    for (std::uint64_t i = 0; i < 300000; i += 7)
        ASSERT_EQ(h->lookup(index_to_position(i, set.m), BLACK, 1), set.six.values[i]) << i;
    const EgdbStats s = h->get_stats();
    EXPECT_EQ(s.values[STAT_CACHE_LOADS] + s.values[STAT_CACHE_HITS], 0u);
    EXPECT_GT(s.values[STAT_AUTOLOAD_HITS], 0u);
    delete h;
}

TEST(WldReader, ValueMapFileThroughTheCacheAndItsHashTable) {
    TempDir dir;
    const Material m{4, 0, 1, 0};
    std::vector<std::uint8_t> v = run_values(150000, 31, 40, {1, 2, 3});
    const std::vector<std::uint8_t> rest = run_values(slice_size(m) - v.size(), 32, 50000, {1, 3});
    v.insert(v.end(), rest.begin(), rest.end());
    SubsliceData five = slice_data(m, BLACK, std::move(v));
    WriteOptions o;
    o.codes = codes(FORMAT_VMAP);
    o.vmap_catalog = 1;
    o.leading_bytes = 6144u * WLD_BLOCK_SIZE;  // 24 MB no subslice uses: not held in memory
    write_file(dir.str(), "db5-4010", encode_file({five}, o), FORMAT_VMAP);
    for (const char *b : {"db2", "db3", "db4"}) write_empty(dir.str(), b, FORMAT_VMAP);
    EgdbDriver *h = open_set(dir.str(), EGDB_WLD_VMAP, FORMAT_VMAP, 5, 1);
    ASSERT_NE(h, nullptr) << log_text;
    WldDriver &d = state_of(h);
    EXPECT_EQ(d.buffer_count, 2560);
    EXPECT_NE(log_text.find("preload db5-4010\n"), std::string::npos) << log_text;
    for (std::uint64_t i = 0; i < five.values.size(); i += i < 160000 ? 1 : 613)
        ASSERT_EQ(h->lookup(index_to_position(i, m), BLACK, 0), five.values[i]) << i;
    float average = 0;
    // This entry of the statistics is not a count: it carries the bit pattern of a float. Copying
    // the bytes recovers the number, where a conversion would turn the pattern itself into a large
    // value.
    const std::uint32_t bits = static_cast<std::uint32_t>(h->get_stats().values[6]);
    std::memcpy(&average, &bits, sizeof average);
    EXPECT_GE(average, 1.0f);
    EXPECT_LT(average, 3.0f);
    // Evict everything: a conditional lookup then reads nothing.
    int file = -1;
    for (int i = 0; i < static_cast<int>(d.files.size()); ++i)
        if (d.files[i].base == "db5-4010") file = i;
    ASSERT_GE(file, 0);
    Subdb &s = *d.files[file].subslices.front();
    // Blocks 0 to 2559 lie below block 6144, where the data begins, so none of the subslice's
    // blocks is left in a buffer.
    for (int b = 0; b < d.buffer_count; ++b) load_block(d, s, static_cast<std::uint32_t>(b));
    h->reset_stats();
    const Position p = index_to_position(777, m);
    EXPECT_EQ(h->lookup(p, BLACK, 1), WLD_NOT_CACHED);
    EXPECT_EQ(h->get_stats().values[STAT_CACHE_LOADS], 0u);
    EXPECT_EQ(h->lookup(p, BLACK, 0), five.values[777]);
    EXPECT_EQ(h->lookup(p, BLACK, 1), five.values[777]);
    EXPECT_EQ(h->get_stats().values[STAT_CACHE_LOADS], 1u);
    delete h;
}

TEST(WldReader, BlockHashTable) {
    BlockHash h;
    ASSERT_TRUE(block_hash_init(h, 100));
    EXPECT_EQ(h.buckets.size(), 151u);
    // The key is the pair of file and block. Files repeat every three entries, but the blocks are
    // multiples of 7 and differ, so the 100 keys are distinct.
    for (int i = 0; i < 100; ++i) block_hash_insert(h, i % 3, static_cast<std::uint32_t>(i * 7), i);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(block_hash_find(h, i % 3, static_cast<std::uint32_t>(i * 7)), i);
    // Block 0 was entered for file 0 only, so finding it under file 1 would mean that the file is
    // ignored in the comparison.
    EXPECT_EQ(block_hash_find(h, 1, 0), -1);
    for (int i = 0; i < 100; i += 2) block_hash_remove(h, i % 3, static_cast<std::uint32_t>(i * 7));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(block_hash_find(h, i % 3, static_cast<std::uint32_t>(i * 7)), i % 2 ? i : -1) << i;
    // Freed nodes are used again.
    for (int i = 0; i < 50; ++i) block_hash_insert(h, 5, static_cast<std::uint32_t>(i), 1000 + i);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(block_hash_find(h, 5, static_cast<std::uint32_t>(i)), 1000 + i);
}

}  // namespace
