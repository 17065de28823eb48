// Raw value files, resuming a solve and the consistency check, on a
// temporary folder solved for 2 and 3 pieces.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "egdbsolve/check_run.h"
#include "egdbsolve/raw_file.h"
#include "egdbsolve/slice_store.h"
#include "egdbsolve/solve_run.h"

namespace {

namespace fs = std::filesystem;

// Reads back what was just written to an update stream. The rewind is needed both to start from
// the beginning and because C requires a repositioning between writing and reading.
std::string read_all(std::FILE *f) {
    std::rewind(f);
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, f)) text.append(buffer, n);
    return text;
}

// Each test gets its own temporary root, removed with everything in it afterwards. The value
// folder below it is only named here, not created, which lets a test see whether a refused solve
// left anything behind.
class SolvedFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tw-egdb-XXXXXX").string();
        // mkdtemp replaces the XXXXXX inside the string itself, so root_ may be set only after
        // this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        folder_ = root_ + "/values";
    }
    void TearDown() override { fs::remove_all(root_); }

    // Solves into the folder; returns the summary lines and the progress text.
    SolveStatus solve(int pieces, std::string &out, std::string &log, long memory_mb = 0) {
        SolveOptions o;
        o.pieces = pieces;
        o.folder = folder_;
        o.memory_mb = memory_mb;
        o.progress = true;
        std::FILE *o_file = std::tmpfile(), *l_file = std::tmpfile();
        std::string error;
        const SolveStatus status = run_solve(o, o_file, l_file, error);
        // The error text is appended to the summary, so a test can search `out` for the reason of
        // a refusal. Both streams must be read before fclose, since closing a tmpfile deletes it.
        out = read_all(o_file) + error;
        log = read_all(l_file);
        std::fclose(o_file);
        std::fclose(l_file);
        return status;
    }

    // Runs the consistency check on the solved folder. Findings about single positions arrive in
    // `err`, while `error` is filled by run_check itself.
    CheckStatus check(std::string &out, std::string &err, std::string &error) {
        std::FILE *o_file = std::tmpfile(), *e_file = std::tmpfile();
        const CheckStatus status = run_check(folder_, 2, o_file, e_file, error);
        out = read_all(o_file);
        err = read_all(e_file);
        std::fclose(o_file);
        std::fclose(e_file);
        return status;
    }

    std::string root_, folder_;
};

// The search resumes one character after the start of each match, so overlapping matches count
// too: "aa" occurs twice in "aaa".
std::size_t count_of(const std::string &text, const std::string &word) {
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

TEST_F(SolvedFolder, ResumingSolvesOnlyTheMissingSlicesAndGivesTheSameSummary) {
    std::string first, second, log;
    ASSERT_EQ(solve(3, first, log), SOLVE_DONE) << first;
    // Progress has one line per material, not per slice, so a material with two sides to move is
    // counted once.
    EXPECT_EQ(count_of(log, "solving "), materials_up_to(3).size());
    // Only the file for white to move goes, but the material is solved as a whole. Two black men
    // on 45 squares have 990 placements, times 48 squares for the white king is 47520, and twice
    // that for both sides is the 95040 expected below.
    fs::remove(folder_ + "/2001w.raw");
    ASSERT_EQ(solve(3, second, log), SOLVE_DONE) << second;
    EXPECT_EQ(log.substr(0, log.find('\n')), "solving 2001: 95040 positions");
    EXPECT_EQ(count_of(log, "solving "), 1u);
    // The text from the last "solved" onwards is left out of the comparison; everything before it
    // must be the same after a resumed solve.
    EXPECT_EQ(first.substr(0, first.rfind("solved")), second.substr(0, second.rfind("solved")));
    std::ifstream summary(folder_ + "/summary.txt");
    std::string line;
    std::getline(summary, line);
    // Two kings have 50 x 49 = 2450 placements, and 424 + 2 + 2024 accounts for each of them.
    EXPECT_EQ(line, "0101 black: 2450 positions, 424 wins, 2 losses, 2024 draws, longest win 3 plies");
    for (const auto &entry : fs::directory_iterator(folder_)) EXPECT_NE(entry.path().extension(), ".part");
}

TEST_F(SolvedFolder, TooLittleMemoryIsRefusedBeforeAnySliceIsSolved) {
    std::string out, log;
    // The limit of 1 MB must be rejected before any work: no progress line is written and the
    // value folder is not even created.
    EXPECT_EQ(solve(4, out, log, 1), SOLVE_BAD_INPUT);
    EXPECT_NE(out.find("--memory 1 MB is below"), std::string::npos) << out;
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(fs::exists(folder_));
}

TEST_F(SolvedFolder, DamagedFilesAreRefusedWithTheirName) {
    std::string out, log;
    ASSERT_EQ(solve(2, out, log), SOLVE_DONE);
    const SliceId slice{Material{0, 1, 0, 1}, 0};
    const std::string path = folder_ + "/0101b.raw";
    std::vector<ValueCode> values;
    std::string error;
    ASSERT_TRUE(read_raw_file(path, slice, values, error)) << error;
    MappedFile good_map;
    ASSERT_TRUE(map_raw_file(path, slice, good_map, error)) << error;
    // A raw file is a 32 byte header followed by one byte per value, here 32 + 2450 = 2482 bytes.
    // The sizes and offsets in the damage table rest on this.
    ASSERT_EQ(good_map.size(), 32 + values.size());
    EXPECT_TRUE(std::equal(values.begin(), values.end(), mapped_values(good_map)));
    // The mapping is given up before the loop below overwrites and shortens the same file.
    good_map.close();

    struct Damage {
        const char *what;
        std::uintmax_t size;  // 0: keep the size
        std::streamoff flip;  // byte to change, or -1
        const char *message;
    };
    // The first row leaves the header and 1000 of the 2450 values, the second cuts inside the
    // header. Byte 32 + 77 is the value with index 77, and byte 9 lies in the header.
    const Damage damages[] = {
        {"truncated values", 32 + 1000, -1, "truncated"},
        {"truncated header", 20, -1, "truncated header"},
        {"a value changed", 0, 32 + 77, "check word"},
        {"the material changed", 0, 9, "header does not match"},
    };
    const std::string good = path + ".good";
    fs::copy_file(path, good);
    for (const Damage &d : damages) {
        // Every case starts again from the good copy, otherwise the damages would add up and a
        // later row could fail for an earlier reason.
        fs::copy_file(good, path, fs::copy_options::overwrite_existing);
        if (d.size) fs::resize_file(path, d.size);
        if (d.flip >= 0) {
            std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
            f.seekg(d.flip);
            // Flipping the lowest bit changes the byte whatever it held. The seekp that follows is
            // needed to go back over the byte and to switch the stream from reading to writing.
            const char c = static_cast<char>(f.get() ^ 1);
            f.seekp(d.flip);
            f.put(c);
        }
        EXPECT_FALSE(read_raw_file(path, slice, values, error)) << d.what;
        EXPECT_NE(error.find(path), std::string::npos) << d.what << ": " << error;
        EXPECT_NE(error.find(d.message), std::string::npos) << d.what << ": " << error;
        // Mapping must refuse the same damage as reading, name the file and leave the map closed.
        MappedFile mapped;
        EXPECT_FALSE(map_raw_file(path, slice, mapped, error)) << d.what;
        EXPECT_FALSE(mapped.is_open()) << d.what;
        EXPECT_NE(error.find(path), std::string::npos) << d.what << ": " << error;
        EXPECT_NE(error.find(d.message), std::string::npos) << d.what << ": " << error;
        std::string check_out, check_err;
        // This call passes the same `error` string on, so it comes after the messages of both
        // readers have been examined.
        EXPECT_EQ(check(check_out, check_err, error), CHECK_BAD_INPUT) << d.what;
    }
}

TEST_F(SolvedFolder, CheckFindsAValueThatItsSuccessorsContradict) {
    std::string out, log, err, error;
    ASSERT_EQ(solve(3, out, log), SOLVE_DONE);
    ASSERT_EQ(check(out, err, error), CHECK_CONSISTENT) << err << error;
    // Nine materials have 2 or 3 pieces. 1010 and 0101 are their own colour reversal and have one
    // slice each, the other seven have two: 2 + 14 = 16.
    EXPECT_NE(out.find("checked 16 slices: 0 inconsistencies"), std::string::npos) << out;

    // Index 0 of 0101 black: black king on 1, white king on 2 (a draw), made a win in 3.
    const SliceId slice{Material{0, 1, 0, 1}, 0};
    std::vector<ValueCode> values;
    ASSERT_TRUE(read_raw_file(folder_ + "/0101b.raw", slice, values, error));
    ASSERT_EQ(values[0], VALUE_DRAW);
    values[0] = win_in(3);
    // Written through write_raw_file, the file stays readable, so the check gets as far as
    // comparing values and reports CHECK_INCONSISTENT, not CHECK_BAD_INPUT as for a damaged file.
    ASSERT_TRUE(write_raw_file(folder_ + "/0101b.raw", slice, values, error));
    EXPECT_EQ(check(out, err, error), CHECK_INCONSISTENT);
    EXPECT_NE(err.find("0101 black: B:WK2:BK1: stored win in 3, its moves give draw"), std::string::npos) << err;
}

}  // namespace
