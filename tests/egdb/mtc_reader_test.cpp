// The moves-to-conversion reader over files a test helper writes from the
// format: every value read back, the scan from either end of a block, the
// index file's damaged forms, the block cache and the start-up lines.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "board/fen.h"
#include "egdb/mtc_driver.h"
#include "egdb/mtc_handle.h"
#include "egdb/mtc_tokens.h"
#include "egdb/open_database.h"
#include "egdb/position_index.h"
#include "egdb/reverse_colours.h"
#include "crc_steering.h"
#include "mtc_test_files.h"

namespace fs = std::filesystem;
using namespace mtctest;

namespace {

std::string log_text;
void capture(const char *text) { log_text += text; }

struct TempDir {
    fs::path path;
    TempDir() {
        char name[] = "/tmp/mtctestXXXXXX";
        path = mkdtemp(name);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string str() const { return path.string(); }
};

SubsliceData subslice(Material m, int side, std::vector<Run> runs, int number = 0) {
    SubsliceData d;
    d.material = m;
    d.side = side;
    d.subslice = number;
    d.runs = std::move(runs);
    return d;
}

std::vector<Run> full_random(Material m, std::uint32_t seed, std::uint64_t longest_gap) {
    return random_runs(slice_size(m), seed, longest_gap);
}

void write_empty(const std::string &dir, const std::string &base) { write_file(dir, base, WrittenFile{}); }

EgdbDriver *open_set(const std::string &dir, int pieces, int cache_mb) {
    log_text.clear();
    return open_mtc_driver(pieces, cache_mb, dir, capture);
}

MtcDriver &state_of(EgdbDriver *h) { return *static_cast<MtcDriver *>(h); }

// Every position the runs of each subslice cover reads back its value.
void expect_values(EgdbDriver *h, const std::vector<SubsliceData> &slices, int conditional = 0) {
    for (const SubsliceData &d : slices) {
        const std::vector<std::int16_t> values = expand(d.runs);
        const std::uint64_t base = static_cast<std::uint64_t>(d.subslice) * WLD_SUBSLICE_SIZE;
        // Every position of the small slices; of the large ones (whose
        // blocks are scanned from an end for every lookup) the first
        // 20000 and a sample of the rest.
        const bool sample = values.size() > 100000;
        for (std::uint64_t i = 0; i < values.size(); i += sample && i > 20000 ? 61 : 1) {
            const int got = h->lookup(index_to_position(base + i, d.material), d.side, conditional);
            if (got != values[i]) {
                ADD_FAILURE() << "material " << d.material.bm << d.material.bk << d.material.wm << d.material.wk
                              << " side " << d.side << " offset " << i << ": " << got << " not " << values[i];
                return;
            }
        }
    }
}

// A 2 to 4 piece set: several subslices share blocks, two span several
// blocks, one has comment lines among its unit starts, and the last byte
// of db4 is followed by nothing (a short last block).
struct MtcSet {
    TempDir dir;
    std::vector<SubsliceData> db2, db3, db4;
    WrittenFile f2, f3, f4;
    static constexpr std::uint64_t BIG_RUN_AT = 3000;

    explicit MtcSet(std::size_t leading_db2 = 0) {
        db2 = {subslice({1, 0, 1, 0}, BLACK, full_random({1, 0, 1, 0}, 1, 30)),
               subslice({0, 1, 1, 0}, BLACK, full_random({0, 1, 1, 0}, 2, 400)),
               subslice({0, 1, 1, 0}, WHITE, full_random({0, 1, 1, 0}, 3, 5)),
               subslice({0, 1, 0, 1}, BLACK, {{slice_size({0, 1, 0, 1}), 1}})};
        db3 = {subslice({2, 0, 1, 0}, BLACK, full_random({2, 0, 1, 0}, 4, 3)),
               subslice({2, 0, 1, 0}, WHITE, full_random({2, 0, 1, 0}, 5, 2000)),
               subslice({1, 1, 1, 0}, BLACK, full_random({1, 1, 1, 0}, 6, 20))};
        db3[0].comments = {"# a comment among the unit starts", "#another"};
        // A run of exactly 800000 positions without a distance, between distances.
        const Material m{2, 0, 2, 0};
        std::vector<Run> runs = random_runs(BIG_RUN_AT - 1, 7, 10);
        runs.push_back({1, 40});
        runs.push_back({800000, 1});
        runs.push_back({1, 322});
        const std::vector<Run> rest = random_runs(slice_size(m) - BIG_RUN_AT - 800001, 8, 50);
        runs.insert(runs.end(), rest.begin(), rest.end());
        db4 = {subslice(m, BLACK, runs)};
        f2 = encode_file(db2, leading_db2);
        f3 = encode_file(db3);
        f4 = encode_file(db4);
        write_file(dir.str(), "db2", f2);
        write_file(dir.str(), "db3", f3);
        write_file(dir.str(), "db4", f4);
    }
};

TEST(MtcTokens, RunLengthsAndDistances) {
    struct Case {
        int byte;
        std::uint32_t run;
        int value;
    };
    // 1 to 50, 100 to 1000 by 50, 2000 to 10000 by 1000, then the long runs
    // with 800000 where 80000 would be expected.
    for (const Case &c : {Case{0, 1, 1}, Case{49, 50, 1}, Case{50, 100, 1}, Case{68, 1000, 1}, Case{69, 2000, 1},
                          Case{77, 10000, 1}, Case{78, 20000, 1}, Case{83, 70000, 1}, Case{84, 800000, 1},
                          Case{85, 90000, 1}, Case{86, 100000, 1}, Case{88, 1000000, 1}, Case{93, 1000000000, 1},
                          Case{94, 1, 0}, Case{95, 1, 2}, Case{255, 1, 322}}) {
        EXPECT_EQ(mtc_run_length(static_cast<std::uint8_t>(c.byte)), c.run) << c.byte;
        EXPECT_EQ(mtc_token_value(static_cast<std::uint8_t>(c.byte)), c.value) << c.byte;
    }
}

TEST(MtcTokens, ScanPlanTakesTheNearerEndAndTheLastBlockForwards) {
    const std::uint32_t starts[] = {0, 1000, 2000};
    struct Case {
        std::uint64_t x;
        std::uint32_t block;
        bool backwards;
    };
    for (const Case &c : {Case{0, 0, false}, Case{499, 0, false}, Case{500, 0, false}, Case{501, 0, true},
                          Case{999, 0, true}, Case{1000, 1, false}, Case{1600, 1, true}, Case{2000, 2, false},
                          Case{1999999, 2, false}}) {
        const MtcScanPlan p = mtc_scan_plan(starts, 3, c.x);
        EXPECT_EQ(p.block, c.block) << c.x;
        EXPECT_EQ(p.backwards, c.backwards) << c.x;
    }
    EXPECT_FALSE(mtc_scan_plan(starts, 1, 999).backwards);
}

// Both scans of a block find the byte a plain walk finds, for positions at
// both ends, at the block's first position and all through a sample.
TEST(MtcTokens, ForwardAndBackwardScansAgree) {
    std::mt19937 rng(3);
    std::vector<std::uint8_t> bytes(MTC_BLOCK_SIZE);
    for (auto &b : bytes) b = static_cast<std::uint8_t>(rng() % 2 ? 94 + rng() % 162 : rng() % 60);
    std::vector<std::uint64_t> first;  // first offset of each byte
    std::uint64_t end = 77;
    for (std::uint8_t b : bytes) {
        first.push_back(end);
        end += mtc_run_length(b);
    }
    MtcBlockView view{bytes.data(), MTC_BLOCK_SIZE, 0, 77, end};
    for (std::size_t at = 0; at < bytes.size(); at += at < 50 || at > bytes.size() - 50 ? 1 : 37) {
        for (const std::uint64_t x : {first[at], first[at] + mtc_run_length(bytes[at]) - 1}) {
            EXPECT_EQ(mtc_token_position(view, false, x), static_cast<int>(at)) << x;
            EXPECT_EQ(mtc_token_position(view, true, x), static_cast<int>(at)) << x;
        }
    }
}

// Bytes that would not hold the position: the scan stops at the edge of
// what was read and says where, never reading further.
TEST(MtcTokens, ScansStopAtTheEdgeOfTheBytes) {
    std::vector<std::uint8_t> bytes(64, 94);  // one position each
    MtcBlockView view{bytes.data(), 10, 4, 0, 0};
    EXPECT_EQ(mtc_token_position(view, false, 5), 9);
    EXPECT_EQ(mtc_token_position(view, false, 6), 10);  // bytes 10 to 63 are not the block's
    view.end = 100;
    EXPECT_EQ(mtc_token_position(view, true, 95), 5);
    EXPECT_EQ(mtc_token_position(view, true, 50), -1);
    view.end = 50;
    EXPECT_EQ(mtc_token_position(view, true, 50), 10);  // the next block begins at or before x
    view.first_byte = 12;
    EXPECT_EQ(mtc_token_position(view, false, 0), 12);
}

TEST(MtcReader, EveryValueReadsBackWithTrailingSlashOrNot) {
    MtcSet set;
    for (const std::string &dir : {set.dir.str(), set.dir.str() + "/"}) {
        EgdbDriver *h = open_set(dir, 4, 1);
        ASSERT_NE(h, nullptr) << log_text;
        const MtcDriver &d = state_of(h);
        // What the set should exercise: subslices over several blocks, and
        // blocks that two subslices share.
        int several = 0, shared = 0;
        for (const MtcFile &f : d.files)
            for (const MtcSubslice *s : f.subslices) {
                several += s->block_count > 1;
                shared += s->start_offset > 0;
            }
        EXPECT_GE(several, 2);
        EXPECT_GE(shared, 4);
        expect_values(h, set.db2);
        expect_values(h, set.db3);
        expect_values(h, set.db4);
        EXPECT_EQ(h->get_kind(), EGDB_MTC);
        int pieces = 0, one_side = 0;
        h->get_pieces(&pieces, &one_side);
        EXPECT_EQ(pieces, 4);
        EXPECT_EQ(one_side, 3);
        const EgdbStats s = h->get_stats();
        EXPECT_EQ(s.values[MTC_STAT_LOOKUPS], s.values[MTC_STAT_VALID_RETURNS]);
        EXPECT_EQ(s.values[MTC_STAT_AUTOLOAD_HITS], 0u);
        EXPECT_GT(s.values[MTC_STAT_CACHE_HITS], 0u);
        h->reset_stats();
        for (std::uint64_t v : h->get_stats().values) EXPECT_EQ(v, 0u);
        delete h;
    }
}

TEST(MtcReader, TheRunOf800000PositionsIsOneByte) {
    MtcSet set;
    // The encoder wrote the run as the one byte whose run is 800000 long.
    int found = 0;
    for (std::uint8_t b : set.f4.data) found += b == 84;
    EXPECT_EQ(found, 1);
    EgdbDriver *h = open_set(set.dir.str(), 4, 1);
    ASSERT_NE(h, nullptr) << log_text;
    const Material m{2, 0, 2, 0};
    const std::uint64_t at = MtcSet::BIG_RUN_AT;
    EXPECT_EQ(h->lookup(index_to_position(at - 1, m), BLACK, 0), 40);
    for (std::uint64_t i : {at, at + 1, at + 400000, at + 799999})
        EXPECT_EQ(h->lookup(index_to_position(i, m), BLACK, 0), 1) << i;
    EXPECT_EQ(h->lookup(index_to_position(at + 800000, m), BLACK, 0), 322);
    delete h;
}

// The lookup's plan over the real blocks of a subslice: a position at a
// block start is read forwards from that block's first byte, positions in
// the last block forwards, and a backward scan finds what a forward one does.
TEST(MtcReader, ScanDirectionsOverWrittenBlocks) {
    MtcSet set;
    EgdbDriver *h = open_set(set.dir.str(), 4, 1);
    ASSERT_NE(h, nullptr) << log_text;
    const MtcDriver &d = state_of(h);
    const SubsliceData &data = set.db3[0];
    const MtcSubslice &s = d.slices[slice_table_index(data.material, BLACK)][0];
    ASSERT_GE(s.block_count, 3u);
    const std::vector<std::int16_t> values = expand(data.runs);
    const std::uint8_t *file = set.f3.data.data();
    auto view_of = [&](std::uint32_t b) {
        MtcBlockView v;
        v.bytes = file + static_cast<std::size_t>(s.first_block + b) * MTC_BLOCK_SIZE;
        v.length = static_cast<int>(std::min<std::size_t>(MTC_BLOCK_SIZE, set.f3.data.size() - (v.bytes - file)));
        v.first_byte = b == 0 ? s.start_offset : 0;
        v.start = s.block_starts[b];
        v.end = b + 1 < s.block_count ? s.block_starts[b + 1] : 0;
        return v;
    };
    const std::uint64_t at_start = s.block_starts[1];
    const MtcScanPlan p = mtc_scan_plan(s.block_starts.data(), s.block_count, at_start);
    EXPECT_EQ(p.block, 1u);
    EXPECT_FALSE(p.backwards);
    EXPECT_EQ(mtc_token_position(view_of(1), false, at_start), 0);
    int backwards = 0;
    for (std::uint64_t x = 0; x < values.size(); ++x) {
        const MtcScanPlan plan = mtc_scan_plan(s.block_starts.data(), s.block_count, x);
        if (plan.block + 1 == s.block_count) {
            EXPECT_FALSE(plan.backwards);
        }
        const MtcBlockView v = view_of(plan.block);
        const int forward = mtc_token_position(v, false, x);
        ASSERT_EQ(mtc_token_value(v.bytes[forward]), values[x]) << x;
        if (!plan.backwards) continue;
        ++backwards;
        ASSERT_EQ(mtc_token_position(v, true, x), forward) << x;
    }
    EXPECT_GT(backwards, 1000);
    expect_values(h, {data});
    delete h;
}

TEST(MtcReader, PositionsOutsideTheStoredSlicesGiveOne) {
    MtcSet set;
    EgdbDriver *h = open_set(set.dir.str(), 4, 1);
    ASSERT_NE(h, nullptr) << log_text;
    const Position two = index_to_position(5, {1, 0, 1, 0});
    Position black_gone = two;
    black_gone.black = 0;
    black_gone.kings &= black_gone.white;
    Position white_gone = two;
    white_gone.white = 0;
    white_gone.kings &= white_gone.black;
    h->reset_stats();
    for (const Position &p : {black_gone, white_gone})
        for (int side : {BLACK, WHITE}) EXPECT_EQ(h->lookup(p, side, 0), 1);
    EXPECT_EQ(h->get_stats().values[MTC_STAT_VALID_RETURNS], 4u);
    h->reset_stats();
    EXPECT_EQ(h->lookup(index_to_position(3, {1, 1, 1, 0}), WHITE, 0), 1);  // not written for white
    EXPECT_EQ(h->lookup(index_to_position(3, {2, 0, 0, 1}), BLACK, 0), 1);  // no such slice
    for (const char *fen : {"B:W31,32,33,34:B1,2,3,4,5", "B:W31:B1,2,3,4,5,6"}) {  // 9 pieces, 6 on a side
        Position p;
        int colour = 0;
        ASSERT_EQ(fen_to_position(fen, p, colour), 0) << fen;
        EXPECT_EQ(h->lookup(p, colour, 0), 1) << fen;
    }
    EXPECT_EQ(h->lookup(index_to_position(3, {2, 0, 1, 1}), BLACK, 0), 1);  // beyond the files read
    const EgdbStats s = h->get_stats();
    EXPECT_EQ(s.values[MTC_STAT_NOT_FOUND], 5u);
    EXPECT_EQ(s.values[MTC_STAT_VALID_RETURNS], 0u);
    // Identical material with white to move is read reversed, black to move.
    EXPECT_EQ(h->lookup(reverse_colours(two), WHITE, 0), expand(set.db2[0].runs)[5]);
    delete h;
}

// A subslice beyond the first of a slice of more than 2^31 positions.
TEST(MtcReader, SecondSubsliceOfALargeSlice) {
    TempDir dir;
    for (const char *b : {"db2", "db3", "db4"}) write_empty(dir.str(), b);
    const Material m{4, 0, 4, 0};
    ASSERT_GT(slice_size(m), 2 * WLD_SUBSLICE_SIZE);
    const SubsliceData d = subslice(m, BLACK, {{1000000000, 1}, {5, 2}, {1147483640, 1}, {3, 100}}, 1);
    write_file(dir.str(), "db8-4040", encode_file({d}));
    EgdbDriver *h = open_set(dir.str(), 8, 1);
    ASSERT_NE(h, nullptr) << log_text;
    const std::uint64_t base = WLD_SUBSLICE_SIZE;
    EXPECT_EQ(h->lookup(index_to_position(base + 999999999, m), BLACK, 0), 1);
    EXPECT_EQ(h->lookup(index_to_position(base + 1000000000, m), BLACK, 0), 2);
    EXPECT_EQ(h->lookup(index_to_position(base + 2147483647, m), BLACK, 0), 100);
    EXPECT_EQ(h->lookup(index_to_position(7, m), BLACK, 0), 1);  // subslice 0 is not stored
    int pieces = 0, one_side = 0;
    h->get_pieces(&pieces, &one_side);
    EXPECT_EQ(pieces, 8);
    EXPECT_EQ(one_side, 4);
    delete h;
}

// With the 1 MB the start-up gives, the minimum of 640 buffers; blocks
// beyond them are read on demand, never for a conditional lookup, and the
// least recently used buffer is the one replaced.
TEST(MtcReader, MinimumBuffersConditionalLookupsAndLeastRecentlyUsed) {
    MtcSet set(700 * MTC_BLOCK_SIZE);  // db2 begins after 700 blocks that no subslice uses
    EgdbDriver *h = open_set(set.dir.str(), 4, 1);
    ASSERT_NE(h, nullptr) << log_text;
    MtcDriver &d = state_of(h);
    for (const char *line : {"Available RAM: ", "index blocks: ", "kb for indexing\n",
                             "Allocating the minimum 640 cache buffers\n", "Allocating 640 cache buffers of size 16384\n",
                             "preload db2\n", "Read 640 buffers in "})
        EXPECT_NE(log_text.find(line), std::string::npos) << line << "\n" << log_text;
    EXPECT_EQ(log_text.find("preload db3"), std::string::npos);
    EXPECT_EQ(d.buffer_count, 640);
    for (std::uint32_t b = 0; b < 640; ++b) ASSERT_GE(d.cache.find(0, b), 0) << b;

    const Material m{2, 0, 1, 0};
    const Position p = index_to_position(1234, m);
    const int value = expand(set.db3[0].runs)[1234];
    h->reset_stats();
    EXPECT_EQ(h->lookup(p, BLACK, 1), WLD_NOT_CACHED);
    EXPECT_EQ(h->get_stats().values[MTC_STAT_CACHE_LOADS], 0u);
    EXPECT_EQ(h->lookup(p, BLACK, 0), value);
    EXPECT_EQ(h->get_stats().values[MTC_STAT_CACHE_LOADS], 1u);
    EXPECT_EQ(h->lookup(p, BLACK, 1), value);
    EXPECT_EQ(h->get_stats().values[MTC_STAT_CACHE_LOADS], 1u);
    EXPECT_EQ(h->get_stats().values[MTC_STAT_CACHE_HITS], 1u);
    // That load took the buffer of the block loaded first.
    EXPECT_EQ(d.cache.find(0, 0), -1);
    EXPECT_GE(d.cache.find(0, 1), 0);
    // A touched buffer is passed over by the next load.
    mtc_touch_block(d, d.cache.find(0, 1));
    ASSERT_GE(mtc_load_block(d, 0, 650), 0);
    EXPECT_GE(d.cache.find(0, 1), 0);
    EXPECT_EQ(d.cache.find(0, 2), -1);
    delete h;

    // A budget that holds every block: no minimum, everything preloaded.
    h = open_set(set.dir.str(), 4, 64);
    ASSERT_NE(h, nullptr) << log_text;
    EXPECT_EQ(log_text.find("minimum"), std::string::npos) << log_text;
    std::uint32_t blocks = 0;
    for (const MtcFile &f : state_of(h).files) blocks += f.blocks;
    EXPECT_EQ(state_of(h).buffer_count, static_cast<int>(blocks));
    h->reset_stats();
    expect_values(h, set.db3, 1);
    EXPECT_EQ(h->get_stats().values[MTC_STAT_CACHE_LOADS], 0u);
    delete h;
}

// Damaged index files: each gives its line in the log and a failed open.
TEST(MtcReader, DamagedIndexFilesFailWithTheirMessage) {
    struct Case {
        const char *what;
        std::string text;
        const char *message;
    };
    const std::vector<Case> cases = {
        {"header with fewer fields", "BASE1,0,1,0,b:0/0\n", "Error parsing"},
        {"count above 5", "BASE6,0,1,0,0,b:0/0\n", "Error parsing"},
        {"subslice outside its slice", "BASE1,0,1,0,1,b:0/0\n", "Error parsing"},
        {"pieces of another file", "BASE2,0,1,0,0,b:0/0\n", "Error parsing"},
        {"a side without pieces", "BASE2,0,0,0,0,b:0/0\n", "Error parsing"},
        {"same subslice twice", "BASE1,0,1,0,0,b:0/0\nBASE1,0,1,0,0,b:0/10\n", "Error parsing"},
        {"single value", "BASE1,0,1,0,0,b:+\n", "Error parsing mtc index file.\n"},
        {"blank after the colon", "BASE1,0,1,0,0,b: 0/0\n", "Error parsing mtc index file.\n"},
        {"first unit line cut", "BASE1,0,1,0,0,b:0\n", "Bad line"},
        {"offset beyond the unit", "BASE1,0,1,0,0,b:0/4096\n", "Bad line"},
        {"first unit beyond the data file", "BASE1,0,1,0,0,b:12/0\n", "Bad line"},
        {"first byte beyond the data file", "BASE1,0,1,0,0,b:4/3616\n", "Bad line"},
        {"first unit overflowing", "BASE1,0,1,0,0,b:99999999999999999999/0\n", "Bad line"},
        {"block start not rising", "BASE1,0,1,0,0,b:0/0\n5 6 7 0\n", "Bad line"},
        {"block starts equal", "BASE1,0,1,0,0,b:2/0\n9 9 9 9 9 9\n", "Bad line"},
        {"unit start beyond the subslice", "BASE1,0,1,0,0,b:0/0\n5 6 7000000\n", "Bad line"},
        {"unit start overflowing", "BASE1,0,1,0,0,b:0/0\n5 6 99999999999999999999\n", "Bad line"},
        {"negative unit start", "BASE1,0,1,0,0,b:0/0\n-5\n", "Bad line"},
        {"text in place of numbers", "BASE1,0,x,0,0,b:0/0\n", "Error parsing"},
        {"truncated file", "BASE1,0,1,0,0,b:0/0\nBASE0,1,1", "Error parsing"},
        {"junk after the unit starts", "BASE1,0,1,0,0,b:0/0\n12 x\n", "Error parsing"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        write_file(dir.str(), "db2", WrittenFile{c.text, std::vector<std::uint8_t>(20000, 94)});
        for (const char *b : {"db3", "db4"}) write_empty(dir.str(), b);
        EgdbDriver *h = open_set(dir.str(), 4, 1);
        EXPECT_EQ(h, nullptr) << c.what;
        delete h;
        EXPECT_NE(log_text.find(c.message), std::string::npos) << c.what << ": " << log_text;
    }
}

TEST(MtcReader, MissingAndMismatchedFiles) {
    {  // A missing one-file index file fails the open.
        MtcSet set;
        fs::remove(set.dir.path / "db3.idx_mtc");
        EXPECT_EQ(open_set(set.dir.str(), 4, 1), nullptr);
        EXPECT_NE(log_text.find("cannot open index file"), std::string::npos) << log_text;
    }
    {  // A missing data file leaves its slices out, without a word.
        MtcSet set;
        fs::remove(set.dir.path / "db3.cpr_mtc");
        EgdbDriver *h = open_set(set.dir.str(), 4, 1);
        ASSERT_NE(h, nullptr) << log_text;
        EXPECT_EQ(log_text.find("db3"), std::string::npos) << log_text;
        EXPECT_EQ(h->lookup(index_to_position(3, {2, 0, 1, 0}), BLACK, 0), 1);
        expect_values(h, set.db4);
        delete h;
    }
    {  // A data file with a block more than the index names: logged, read on.
        MtcSet set;
        fs::resize_file(set.dir.path / "db3.cpr_mtc", (set.f3.data.size() / MTC_BLOCK_SIZE + 2) * MTC_BLOCK_SIZE);
        EgdbDriver *h = open_set(set.dir.str(), 4, 1);
        ASSERT_NE(h, nullptr) << log_text;
        EXPECT_NE(log_text.find("count of index blocks dont match"), std::string::npos) << log_text;
        expect_values(h, set.db3);
        delete h;
    }
    {  // A data file cut inside the last subslice: that subslice is left out.
        MtcSet set;
        const std::size_t last_begins = encode_file({set.db3[0], set.db3[1]}).data.size();
        ASSERT_LT(last_begins / MTC_BLOCK_SIZE + 1, set.f3.data.size() / MTC_BLOCK_SIZE);
        fs::resize_file(set.dir.path / "db3.cpr_mtc", last_begins + 1);
        EgdbDriver *h = open_set(set.dir.str(), 4, 1);
        ASSERT_NE(h, nullptr) << log_text;
        EXPECT_NE(log_text.find("Subslice beyond the data file"), std::string::npos) << log_text;
        EXPECT_EQ(h->lookup(index_to_position(0, set.db3[2].material), BLACK, 0), 1);
        expect_values(h, {set.db3[0], set.db3[1]});
        delete h;
    }
    {  // Cut before a subslice begins: the index names bytes that are not there.
        MtcSet set;
        fs::resize_file(set.dir.path / "db3.cpr_mtc", MTC_BLOCK_SIZE + 10);
        EXPECT_EQ(open_set(set.dir.str(), 4, 1), nullptr);
        EXPECT_NE(log_text.find("Bad line in"), std::string::npos) << log_text;
    }
}

// Values the data bytes do not reach: the scan runs out of the short last
// block and reports it, with no distance.
TEST(MtcReader, DataShorterThanTheSubsliceGivesTheBoundsMessage) {
    TempDir dir;
    const Material m{1, 0, 1, 0};
    const SubsliceData d = subslice(m, BLACK, {{100, 4}});
    write_file(dir.str(), "db2", encode_file({d}));
    for (const char *b : {"db3", "db4"}) write_empty(dir.str(), b);
    EgdbDriver *h = open_set(dir.str(), 4, 1);
    ASSERT_NE(h, nullptr) << log_text;
    EXPECT_EQ(h->lookup(index_to_position(99, m), BLACK, 0), 4);
    log_text.clear();
    EXPECT_EQ(h->lookup(index_to_position(100, m), BLACK, 0), 1);
    EXPECT_NE(log_text.find("db block array index outside block bounds: 100\nFile "), std::string::npos) << log_text;
    EXPECT_NE(log_text.find("db2.cpr_mtc\n"), std::string::npos) << log_text;
    delete h;
}

// A block that cannot be read gives no distance and is not taken for cached.
TEST(MtcReader, UnreadableBlockGivesOneAndIsNotCached) {
    MtcSet set(700 * MTC_BLOCK_SIZE);
    EgdbDriver *h = open_set(set.dir.str(), 4, 1);
    ASSERT_NE(h, nullptr) << log_text;
    MtcFile &f3 = state_of(h).files[1];
    TempDir dir;
    const std::string empty = dir.str() + "/empty";
    std::ofstream(empty).close();
    const int fd = ::open(empty.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::dup2(fd, f3.fd), f3.fd);
    ::close(fd);
    log_text.clear();
    const Position p = index_to_position(1234, {2, 0, 1, 0});
    for (int again = 0; again < 3; ++again) {
        EXPECT_EQ(h->lookup(p, BLACK, 0), 1);
        EXPECT_EQ(h->lookup(p, BLACK, 1), WLD_NOT_CACHED);
    }
    // Logged once for the file, not at every lookup.
    const std::size_t first = log_text.find("Error reading file");
    EXPECT_NE(first, std::string::npos) << log_text;
    EXPECT_EQ(log_text.find("Error reading file", first + 1), std::string::npos) << log_text;
    delete h;
}

// No CRC values are known for this kind: every index file is reported so.
TEST(MtcReader, VerifyReportsFilesWithoutKnownValues) {
    MtcSet set;
    EgdbDriver *h = open_set(set.dir.str(), 4, 1);
    ASSERT_NE(h, nullptr) << log_text;
    std::string output;
    static std::string *out = &output;
    const char *messages[4] = {"CRC failed", "OK", "errors", "No errors"};
    std::atomic<int> abort{0};
    log_text.clear();
    EXPECT_EQ(h->verify([](const char *t) { *out += t; }, &abort, messages), 1);
    EXPECT_EQ(output, "");
    EXPECT_EQ(log_text,
              "No crc value known for file db2.idx_mtc\nNo crc value known for file db3.idx_mtc\n"
              "No crc value known for file db4.idx_mtc\n");
    delete h;
}

// A directory whose index file is the one the detection knows for this
// kind opens through `open_database`, with its piece limit.
TEST(MtcReader, DetectedDirectoryOpensThroughTheFactory) {
    MtcSet set;
    std::ofstream(set.dir.path / "db4.idx_mtc", std::ios::binary) << text_with_crc(set.f4.index_text, 0x2d675cd2);
    log_text.clear();
    EgdbDriver *h = open_database("", 1, set.dir.str(), capture);
    ASSERT_NE(h, nullptr) << log_text;
    EXPECT_EQ(h->get_kind(), EGDB_MTC);
    expect_values(h, set.db4);
    delete h;
    h = open_database("maxpieces = 3;", 1, set.dir.str(), capture);
    ASSERT_NE(h, nullptr) << log_text;
    int pieces = 0;
    h->get_pieces(&pieces, nullptr);
    EXPECT_EQ(pieces, 3);
    EXPECT_EQ(h->lookup(index_to_position(3000, {2, 0, 2, 0}), BLACK, 0), 1);
    expect_values(h, set.db3);
    delete h;
}

}  // namespace
