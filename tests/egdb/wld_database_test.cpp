// Our own 2 to 4 piece set, as the build writes it, read through the
// driver: every value the engine may look up equals the solver's; the
// directory is detected; "maxpieces" limits it; verification finds one
// changed byte.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "egdb/detect_database.h"
#include "egdb/known_crcs.h"
#include "egdb/open_database.h"
#include "egdb/position_index.h"
#include "egdb/reverse_colours.h"
#include "egdbsolve/raw_file.h"
#include "egdbsolve/slice_catalogue.h"

namespace fs = std::filesystem;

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
                int got = h->lookup(h, p, side, 0);
                // The same position with the colours exchanged, for a sample.
                if (got == expected && i % 5 == 0) got = h->lookup(h, reverse_colours(p), side ^ 1, 0);
                if (got != expected && ++wrong <= 5)
                    ADD_FAILURE() << material_name(m) << " side " << side << " index " << i << ": " << got
                                  << " read, " << expected << " solved";
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(compared, 20000000);
    const EgdbStats s = h->get_stats(h);
    EXPECT_EQ(s.values[1], 0u);  // everything held in memory: no block loads
    h->close(h);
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
        h->get_pieces(h, &max, &one_side);
        EXPECT_EQ(max, c.pieces) << c.options;
        EXPECT_EQ(one_side, c.pieces - 1) << c.options;
        EXPECT_EQ(h->lookup(h, four, BLACK, 0) == WLD_NOT_IN_DATABASE, c.pieces < 4) << c.options;
        EXPECT_EQ(h->lookup(h, three, BLACK, 0) == WLD_NOT_IN_DATABASE, c.pieces < 3) << c.options;
        h->close(h);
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
    EXPECT_EQ(h->verify(h, collect, nullptr, MESSAGES), 0);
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
    EXPECT_EQ(h->verify(h, collect, nullptr, MESSAGES), 1);
    EXPECT_NE(output_text.find(prefix + "db3.cpr1  CRC failed\n"), std::string::npos) << output_text;
    EXPECT_NE(output_text.find(prefix + "db4.cpr1  OK\n"), std::string::npos) << output_text;
    EXPECT_EQ(output_text.substr(output_text.size() - 9), "1 errors\n");

    // A stopped check fails every file still to be computed.
    std::atomic<int> abort{1};
    output_text.clear();
    EXPECT_EQ(h->verify(h, collect, &abort, MESSAGES), 6);
    h->close(h);
}

TEST(WldDatabase, KnownCrcNamesIgnoreCase) {
    EXPECT_EQ(known_crcs(EGDB_WLD_IDX1, "DB2.IDX1"), known_crcs(EGDB_WLD_IDX1, "db2.idx1"));
    EXPECT_EQ(known_crcs(EGDB_WLD_IDX1, "db2.idx1"), (std::vector<std::uint32_t>{0xd67031ae, 0x07a9f0f3}));
    EXPECT_EQ(known_crcs(EGDB_WLD_VMAP, "Db9-5040.IDX"), std::vector<std::uint32_t>{0x1f866ec6});
    // A six-piece file that only our set has: our row alone, in any case.
    EXPECT_EQ(known_crcs(EGDB_WLD_IDX1, "DB6-2130.IDX1"), std::vector<std::uint32_t>{0xaadd5a2e});
    EXPECT_TRUE(known_crcs(EGDB_WLD_IDX1, "db7-4130.idx1").empty());
}

}  // namespace
