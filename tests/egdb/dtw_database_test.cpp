// Our own 2 to 4 piece distance-to-win set, as the build writes it, read
// through open_database: detected as a distance-to-win set of 4 pieces;
// every won or lost position without a capture gives the solver's distance
// (about 40 s of processor time: the driver reads the miniblock lengths from
// the index file at each lookup and decodes from a miniblock's start);
// verification knows its files and finds one changed byte.

#include <gtest/gtest.h>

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
const std::string DTW = TARNWICK_DTW_DIR;

std::string output_text;
void collect(const char *text) { output_text += text; }
std::string log_text;
void log_line(const char *text) { log_text += text; }

// A win in d plies is (d - 1) / 2, a loss in d plies d / 2.
int expected_symbol(ValueCode v) {
    const int d = distance(v);
    return is_win(v) ? (d - 1) / 2 : d / 2;
}

TEST(DtwDatabase, DetectedAsADistanceToWinSetOfFourPieces) {
    int kind = 0, pieces = 0;
    ASSERT_EQ(detect_database(DTW, &kind, &pieces), 0);
    EXPECT_EQ(kind, EGDB_DTW);
    EXPECT_EQ(pieces, 4);
}

TEST(DtwDatabase, EveryLookedUpDistanceIsTheSolversThroughTheDriver) {
    EgdbDriver *h = open_database("", 16, DTW, log_line);
    ASSERT_NE(h, nullptr) << log_text;
    EXPECT_EQ(h->get_kind(), EGDB_DTW);
    long compared = 0, wrong = 0;
    for (const Material &m : materials_up_to(4)) {
        for (int side : sides_of(m)) {
            const SliceId slice{m, side};
            std::vector<ValueCode> raw;
            std::string error;
            ASSERT_TRUE(read_raw_file(VALUES + "/" + raw_file_name(slice), slice, raw, error)) << error;
            for (std::uint64_t i = 0; i < raw.size(); ++i) {
                if (is_draw(raw[i])) continue;
                const Position p = index_to_position(i, m);
                if (has_capture(p, side)) continue;
                ++compared;
                int got = h->lookup(p, side, 0);
                // The same position with the colours exchanged, for a sample.
                if (got == expected_symbol(raw[i]) && i % 7 == 0) got = h->lookup(reverse_colours(p), side ^ 1, 0);
                if (got != expected_symbol(raw[i]) && ++wrong <= 5)
                    ADD_FAILURE() << material_name(m) << " side " << side << " index " << i << ": " << got
                                  << " read, " << value_word(raw[i]) << " solved";
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(compared, 10000000);
    delete h;
}

struct CopiedSet {
    fs::path dir;
    CopiedSet() {
        char name[] = "/tmp/dtwsetXXXXXX";
        dir = mkdtemp(name);
        for (const auto &e : fs::directory_iterator(DTW)) fs::copy_file(e.path(), dir / e.path().filename());
    }
    ~CopiedSet() { fs::remove_all(dir); }
};

const char *MESSAGES[4] = {"CRC failed", "OK", "errors", "No errors"};

TEST(DtwDatabase, VerificationOfAnUnchangedAndAChangedSet) {
    CopiedSet set;
    EgdbDriver *h = open_database("", 16, set.dir.string(), log_line);
    ASSERT_NE(h, nullptr);
    output_text.clear();
    EXPECT_EQ(h->verify(collect, nullptr, MESSAGES), 0);
    EXPECT_EQ(output_text.substr(output_text.size() - 10), "No errors\n") << output_text;
    for (const char *f : {"db2.idx_dtw", "db2.cpr_dtw", "db3.idx_dtw", "db3.cpr_dtw", "db4.idx_dtw", "db4.cpr_dtw"})
        EXPECT_NE(output_text.find(std::string(f) + "  OK\n"), std::string::npos) << f << "\n" << output_text;
    {
        std::fstream f(set.dir / "db3.cpr_dtw", std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(100);
        const char c = static_cast<char>(f.get());
        f.seekp(100);
        f.put(static_cast<char>(c ^ 0x40));
    }
    output_text.clear();
    EXPECT_EQ(h->verify(collect, nullptr, MESSAGES), 1);
    EXPECT_NE(output_text.find("db3.cpr_dtw  CRC failed\n"), std::string::npos) << output_text;
    delete h;
    EXPECT_EQ(known_crcs(EGDB_DTW, "DB4.IDX_DTW"), known_crcs(EGDB_DTW, "db4.idx_dtw"));
    EXPECT_EQ(known_crcs(EGDB_DTW, "db4.idx_dtw").size(), 1u);
}

}  // namespace
