// Our own 2 to 4 piece set, as the build writes it, read through the
// driver: every value the engine may look up equals the solver's, also when
// every block comes through a small block cache shared by more threads than
// there are cores; the directory is detected; "maxpieces" limits it;
// verification finds one changed byte.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "board/movegen.h"
#include "egdb/crc32_file.h"
#include "egdb/detect_database.h"
#include "egdb/known_crcs.h"
#include "egdb/own_set_crcs.h"
#include "egdb/open_database.h"
#include "egdb/position_index.h"
#include "egdb/reverse_colours.h"
#include "egdb/wld_driver.h"
#include "egdbsolve/raw_file.h"
#include "egdbsolve/slice_catalogue.h"

namespace fs = std::filesystem;

// While set, an allocation of a megabyte or more fails as if the memory
// were missing. (The replaced operators pair malloc with free; the compiler
// cannot see that they replace each other.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
std::atomic<bool> refuse_large_allocations{false};

void *operator new(std::size_t n) {
    if (refuse_large_allocations && n >= (std::size_t{1} << 20)) throw std::bad_alloc();
    if (void *p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace {

const std::string VALUES = TARNWICK_EGDB_DIR;
const std::string WLD = TARNWICK_WLD_DIR;

std::string output_text;
void collect(const char *text) { output_text += text; }
std::string log_text;
void log_line(const char *text) { log_text += text; }

int stored(ValueCode v) { return is_draw(v) ? WLD_DRAW : is_win(v) ? WLD_WIN : WLD_LOSS; }

TEST(WldDatabase, EveryValueWithoutACaptureIsTheSolversThroughTheDriver) {
    EgdbDriver *h = open_database("", 64, WLD, log_line);
    ASSERT_NE(h, nullptr) << log_text;
    long compared = 0, wrong = 0;
    for (const Material &m : materials_up_to(4)) {
        for (int side : sides_of(m)) {
            const SliceId slice{m, side};
            std::vector<ValueCode> raw;
            std::string error;
            ASSERT_TRUE(read_raw_file(VALUES + "/" + raw_file_name(slice), slice, raw, error)) << error;
            for (std::uint64_t i = 0; i < raw.size(); ++i) {
                const Position p = index_to_position(i, m);
                if (has_capture(p, side)) continue;
                ++compared;
                const int expected = stored(raw[i]);
                int got = h->lookup(p, side, 0);
                // The same position with the colours exchanged, for a sample.
                if (got == expected && i % 5 == 0) got = h->lookup(reverse_colours(p), side ^ 1, 0);
                if (got != expected && ++wrong <= 5)
                    ADD_FAILURE() << material_name(m) << " side " << side << " index " << i << ": " << got
                                  << " read, " << expected << " solved";
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(compared, 20000000);
    const EgdbStats s = h->get_stats();
    EXPECT_EQ(s.values[1], 0u);  // everything held in memory: no block loads
    delete h;
}

// The set's files are small enough to be held in memory whole; here they
// are read through 16 cache buffers instead, so nearly every material walks
// the buffers round, while three threads look up at once.
TEST(WldDatabase, EveryValueWithoutACaptureIsTheSolversThroughASmallCacheOnThreeThreads) {
    EgdbDriver *h = open_database("", 64, WLD, log_line);
    ASSERT_NE(h, nullptr) << log_text;
    WldDriver &d = *static_cast<WldDriver *>(h);
    std::vector<std::uint8_t> memory(16 * WLD_BLOCK_SIZE);
    use_cache_buffers(d, memory.data(), 16);
    std::vector<std::pair<Material, int>> slices;
    for (const Material &m : materials_up_to(4))
        for (int side : sides_of(m)) slices.push_back({m, side});
    constexpr int THREADS = 3;
    std::atomic<long> compared{0}, wrong{0};
    std::vector<std::string> errors(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            for (std::size_t k = t; k < slices.size(); k += THREADS) {
                const auto [m, side] = slices[k];
                const SliceId slice{m, side};
                std::vector<ValueCode> raw;
                if (!read_raw_file(VALUES + "/" + raw_file_name(slice), slice, raw, errors[t])) return;
                for (std::uint64_t i = 0; i < raw.size(); ++i) {
                    const Position p = index_to_position(i, m);
                    if (has_capture(p, side)) continue;
                    ++compared;
                    if (h->lookup(p, side, 0) != stored(raw[i]) && ++wrong <= 5)
                        errors[t] += material_name(m) + " side " + std::to_string(side) + " index " +
                                     std::to_string(i) + "\n";
                }
            }
        });
    for (std::thread &t : threads) t.join();
    for (const std::string &e : errors) EXPECT_EQ(e, "");
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(compared.load(), 20000000);
    const EgdbStats s = h->get_stats();
    EXPECT_GT(s.values[1], 300u);  // the blocks were read into the buffers, again and again
    EXPECT_EQ(s.values[2], 0u);    // and none was found in memory
    delete h;
}

TEST(WldDatabase, DetectedAndLimitedByMaxpieces) {
    int kind = 0, pieces = 0;
    ASSERT_EQ(detect_database(WLD, &kind, &pieces), 0);
    EXPECT_EQ(kind, EGDB_WLD_IDX1);
    EXPECT_EQ(pieces, 4);
    const Position four = index_to_position(1234, Material{2, 0, 1, 1});
    const Position three = index_to_position(1234, Material{2, 0, 1, 0});
    struct Case {
        const char *options;
        int pieces;
    };
    for (const Case &c : {Case{"", 4}, Case{"maxpieces = 0;", 4}, Case{"maxpieces = 9;", 4}, Case{"maxpieces = 3;", 3},
                          Case{"maxpieces=2", 2}}) {
        EgdbDriver *h = open_database(c.options, 64, WLD + "/", log_line);
        ASSERT_NE(h, nullptr) << c.options;
        int max = 0, one_side = 0;
        h->get_pieces(&max, &one_side);
        EXPECT_EQ(max, c.pieces) << c.options;
        EXPECT_EQ(one_side, c.pieces - 1) << c.options;
        EXPECT_EQ(h->lookup(four, BLACK, 0) == WLD_NOT_IN_DATABASE, c.pieces < 4) << c.options;
        EXPECT_EQ(h->lookup(three, BLACK, 0) == WLD_NOT_IN_DATABASE, c.pieces < 3) << c.options;
        delete h;
    }
    log_text.clear();
    EXPECT_EQ(open_database("", 64, WLD + "/nowhere", log_line), nullptr);
    EXPECT_EQ(log_text, "No egdb found\n");
}

struct CopiedSet {
    fs::path dir;
    CopiedSet() {
        char name[] = "/tmp/wldsetXXXXXX";
        dir = mkdtemp(name);
        for (const auto &e : fs::directory_iterator(WLD)) fs::copy_file(e.path(), dir / e.path().filename());
    }
    ~CopiedSet() { fs::remove_all(dir); }
};

const char *MESSAGES[4] = {"CRC failed", "OK", "errors", "No errors"};

TEST(WldDatabase, VerificationOfAnUnchangedAndAChangedSet) {
    CopiedSet set;
    EgdbDriver *h = open_database("", 64, set.dir.string(), log_line);
    ASSERT_NE(h, nullptr);
    output_text.clear();
    EXPECT_EQ(h->verify(collect, nullptr, MESSAGES), 0);
    const std::string prefix = set.dir.string() + "/";
    std::string expected;
    for (const char *f : {"db2.idx1", "db2.cpr1", "db3.idx1", "db3.cpr1", "db4.idx1", "db4.cpr1"})
        expected += prefix + f + "  OK\n";
    EXPECT_EQ(output_text, expected + "No errors\n");

    // One changed byte in a data file.
    {
        std::fstream f(set.dir / "db3.cpr1", std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(100);
        const char c = static_cast<char>(f.get());
        f.seekp(100);
        f.put(static_cast<char>(c ^ 0x40));
    }
    output_text.clear();
    EXPECT_EQ(h->verify(collect, nullptr, MESSAGES), 1);
    EXPECT_NE(output_text.find(prefix + "db3.cpr1  CRC failed\n"), std::string::npos) << output_text;
    EXPECT_NE(output_text.find(prefix + "db4.cpr1  OK\n"), std::string::npos) << output_text;
    EXPECT_EQ(output_text.substr(output_text.size() - 9), "1 errors\n");

    // A stopped check fails every file still to be computed.
    std::atomic<int> abort{1};
    output_text.clear();
    EXPECT_EQ(h->verify(collect, &abort, MESSAGES), 6);
    delete h;
}

// A detection table whose published ".idx1" row carries the CRC of our own
// db4.idx1: the set found by it is reported in one line and opened for
// verification only, never for lookups; our own row opens it for lookups.
TEST(WldDatabase, SetFoundByAPublishedRowIsOpenedForVerificationOnly) {
    std::FILE *index = std::fopen((WLD + "/db4.idx1").c_str(), "rb");
    ASSERT_NE(index, nullptr);
    const std::uint32_t own_crc = crc32_file(index, nullptr);
    std::fclose(index);
    bool own_row = false;
    for (const KnownCrc &k : own_set_detection_rows())
        own_row = own_row || (std::string(k.file) == "db4.idx1" && k.crc == own_crc);
    ASSERT_TRUE(own_row) << "the build's db4.idx1 has no row of our own";
    const Position p = index_to_position(1000, Material{2, 0, 1, 0});
    ASSERT_FALSE(has_capture(p, BLACK));
    const struct {
        bool published;
        bool lookups;
    } cases[] = {{true, false}, {false, true}};
    for (const auto &c : cases) {
        const DetectionRow rows[] = {{4, "db4.idx1", EGDB_WLD_IDX1, own_crc, !c.published}};
        DetectedSet set;
        ASSERT_TRUE(detect_set(WLD, rows, set));
        EXPECT_EQ(set.published, c.published);
        log_text.clear();
        EgdbDriver *h = open_database("", 64, WLD, log_line, rows);
        ASSERT_NE(h, nullptr) << log_text;
        const std::string line = "Published win/loss/draw set db4.idx1 in " + WLD +
                                 ": not our own files, opened for verification only\n";
        EXPECT_EQ(log_text == line, c.published) << log_text;
        int max = -1, one_side = -1;
        h->get_pieces(&max, &one_side);
        EXPECT_EQ(max, c.lookups ? 4 : 0);
        const int v = h->lookup(p, BLACK, 0);
        if (c.lookups) EXPECT_GE(v, WLD_WIN);
        else EXPECT_EQ(v, WLD_NOT_IN_DATABASE);
        // The files are checked either way.
        output_text.clear();
        EXPECT_EQ(h->verify(collect, nullptr, MESSAGES), 0);
        EXPECT_NE(output_text.find("/db4.cpr1  OK\n"), std::string::npos) << output_text;
        EXPECT_EQ(output_text.substr(output_text.size() - 10), "No errors\n");
        delete h;
    }
}

// An index file whose text does not fit in memory fails the opening with
// the database's line instead of an exception.
TEST(WldDatabase, IndexFileThatDoesNotFitInMemoryFailsTheOpeningWithALine) {
    CopiedSet set;
    {
        std::ofstream f(set.dir / "db2.idx1", std::ios::app);
        f << std::string(3 << 20, '\n');  // white space the reader would pass over
    }
    const DetectionRow rows[] = {{4, "db4.idx1", EGDB_WLD_IDX1, 0, true}};
    log_text.clear();
    refuse_large_allocations = true;
    EgdbDriver *h = open_database("", 64, set.dir.string(), log_line, rows);
    refuse_large_allocations = false;
    EXPECT_EQ(h, nullptr);
    EXPECT_NE(log_text.find("Out of memory reading index files.\n"), std::string::npos) << log_text;
    delete h;
    // With the memory there, the same files open.
    h = open_database("", 64, set.dir.string(), log_line, rows);
    EXPECT_NE(h, nullptr) << log_text;
    delete h;
}

TEST(WldDatabase, KnownCrcNamesIgnoreCase) {
    EXPECT_EQ(known_crcs(EGDB_WLD_IDX1, "DB2.IDX1"), known_crcs(EGDB_WLD_IDX1, "db2.idx1"));
    // Ours (the current writer's, then the greedy writer's), then the published one.
    EXPECT_EQ(known_crcs(EGDB_WLD_IDX1, "db2.idx1"), (std::vector<std::uint32_t>{0xc950e4d5, 0xd67031ae, 0x07a9f0f3}));
    EXPECT_EQ(known_crcs(EGDB_WLD_VMAP, "Db9-5040.IDX"), std::vector<std::uint32_t>{0x1f866ec6});
    // A six-piece file that only our set has: our row alone, in any case.
    EXPECT_EQ(known_crcs(EGDB_WLD_IDX1, "DB6-2130.IDX1"), std::vector<std::uint32_t>{0xaadd5a2e});
    EXPECT_TRUE(known_crcs(EGDB_WLD_IDX1, "db7-4130.idx1").empty());
}

}  // namespace
