// The solver's low-memory mode: the same bytes as the in-memory mode, a
// memory need that tells the truth, and the 64-bit paths of its position
// marks, which no slice small enough for a test would reach.

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include "egdb/position_index.h"
#include "egdbsolve/code_marks.h"
#include "egdbsolve/low_memory_solve.h"
#include "egdbsolve/solve_run.h"

namespace {

namespace fs = std::filesystem;

const std::string VALUES = TARNWICK_EGDB_DIR;  // the 2 to 4 piece values the build solved in memory

std::string read_all(std::FILE *f) {
    std::rewind(f);
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, f)) text.append(buffer, n);
    return text;
}

std::string file_bytes(const fs::path &path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

class ScratchFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tw-lowmem-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    SolveStatus solve(SolveOptions o, std::string &out, std::string &log) {
        o.progress = true;
        std::FILE *o_file = std::tmpfile(), *l_file = std::tmpfile();
        std::string error;
        const SolveStatus status = run_solve(o, o_file, l_file, error);
        out = read_all(o_file) + error;
        log = read_all(l_file);
        std::fclose(o_file);
        std::fclose(l_file);
        return status;
    }

    std::string root_;
};

std::size_t count_of(const std::string &text, const std::string &word) {
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

TEST_F(ScratchFolder, LowMemorySolveWritesTheSameBytesAsTheInMemorySolve) {
    struct Case {
        const char *what;
        bool forced;
        long memory_mb;  // with a limit, the larger materials go to the low-memory mode and the rest stay in memory
    };
    // The limit is the least the largest 4-piece material (0211) needs in the low-memory mode.
    const long least = static_cast<long>(solve_memory_need(Material{0, 2, 1, 1}, SOLVE_LOW_MEMORY) >> 20) + 1;
    const Case cases[] = {{"every material in the low-memory mode", true, 0}, {"modes mixed by a limit", false, least}};
    for (const Case &c : cases) {
        SolveOptions o;
        o.pieces = 4;
        o.folder = root_ + "/" + (c.forced ? "forced" : "mixed");
        o.low_memory = c.forced;
        o.memory_mb = c.memory_mb;
        std::string out, log;
        ASSERT_EQ(solve(o, out, log), SOLVE_DONE) << c.what << ": " << out;
        const std::size_t low = count_of(log, "in the low-memory mode");
        EXPECT_GT(low, 0u) << c.what;
        if (!c.forced) {
            EXPECT_LT(low, count_of(log, "solving ")) << c.what << ": no material stayed in memory";
        }
        int files = 0;
        for (const auto &entry : fs::directory_iterator(VALUES)) {
            if (entry.path().extension() != ".raw") continue;
            ++files;
            EXPECT_EQ(file_bytes(fs::path(o.folder) / entry.path().filename()), file_bytes(entry.path()))
                << c.what << ": " << entry.path().filename();
        }
        EXPECT_EQ(files, 41) << c.what;
        EXPECT_EQ(file_bytes(fs::path(o.folder) / "summary.txt"), file_bytes(fs::path(VALUES) / "summary.txt"))
            << c.what;
    }
}

TEST_F(ScratchFolder, MemoryBelowTheLowMemoryNeedIsRefusedWithThatNeed) {
    const Material largest{0, 2, 1, 1};  // the first of the two 4-piece materials with the most positions
    for (const Material &m : materials_with(4))
        ASSERT_LE(slice_size(m) * sides_of(m).size(), slice_size(largest) * 2) << material_name(m);
    const std::uint64_t need = solve_memory_need(largest, SOLVE_LOW_MEMORY);
    EXPECT_EQ(need, low_memory_work_bytes(2 * slice_size(largest)));
    EXPECT_LT(need, solve_memory_need(largest, SOLVE_IN_MEMORY) / 2);

    SolveOptions o;
    o.pieces = 4;
    o.folder = root_ + "/values";
    o.memory_mb = static_cast<long>(need >> 20);  // just below the need
    EXPECT_EQ(solve_mode(largest, o), SOLVE_LOW_MEMORY);
    std::string out, log;
    EXPECT_EQ(solve(o, out, log), SOLVE_BAD_INPUT);
    EXPECT_NE(out.find("is below the " + std::to_string((need >> 20) + 1) + " MB that material 0211 needs"),
              std::string::npos)
        << out;
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(fs::exists(o.folder));
}

TEST(SolveMode, SmallMaterialsStayInMemoryUnlessALimitOrTheOptionSaysOtherwise) {
    const Material small{0, 2, 1, 1}, large{1, 2, 1, 1};  // 0211 needs 40 MB in memory, 1211 1.7 GB
    struct Case {
        Material m;
        long memory_mb;
        bool forced;
        SolveMode mode;
    } const cases[] = {
        {small, 0, false, SOLVE_IN_MEMORY},
        {small, 20, false, SOLVE_LOW_MEMORY},      // over the limit in memory, within it in the low-memory mode
        {small, 0, true, SOLVE_LOW_MEMORY},
        {large, 0, false, SOLVE_LOW_MEMORY},       // above IN_MEMORY_LIMIT_MB
        {large, 1 << 20, false, SOLVE_LOW_MEMORY}, // a larger limit does not raise it
    };
    for (const Case &c : cases) {
        SolveOptions o;
        o.memory_mb = c.memory_mb;
        o.low_memory = c.forced;
        EXPECT_EQ(solve_mode(c.m, o), c.mode) << material_name(c.m) << " " << c.memory_mb << " " << c.forced;
    }
}

TEST(CodeMarks, EveryByteEqualToTheCodeIsMarkedAndNoOther) {
    std::mt19937 rng(7);
    std::vector<ValueCode> values(64 * 9 + 13);  // a last word only partly filled
    for (ValueCode &v : values) v = static_cast<ValueCode>(rng() % 6 == 0 ? 255 : rng() % 8);
    std::vector<std::uint64_t> marks(mark_words(values.size()) + 1, ~0ULL);
    for (int code : {0, 1, 2, 7, 128, 254, 255}) {
        const std::uint64_t marked =
            mark_code(values.data(), values.size(), static_cast<ValueCode>(code), 0, mark_words(values.size()), marks.data());
        std::vector<std::uint64_t> seen, expected;
        for_each_marked(marks.data(), 0, mark_words(values.size()), [&](std::uint64_t i) { seen.push_back(i); });
        for (std::uint64_t i = 0; i < values.size(); ++i)
            if (values[i] == code) expected.push_back(i);
        EXPECT_EQ(seen, expected) << code;
        EXPECT_EQ(marked, expected.size()) << code;
    }
    EXPECT_EQ(marks.back(), ~0ULL);  // nothing written past the last word
}

// An array reserved but never touched except where a test writes: untouched
// pages take no memory.
template <class T>
T *sparse_array(std::uint64_t count) {
    void *at = ::mmap(nullptr, count * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                      -1, 0);
    return at == MAP_FAILED ? nullptr : static_cast<T *>(at);
}

TEST(CodeMarks, IndicesBeyondTwoToTheThirtyTwoKeepTheirHighBits) {
    const std::uint64_t count = (1ULL << 32) + 1000;  // more positions than 32 bits can number
    ValueCode *values = sparse_array<ValueCode>(count);
    std::uint64_t *marks = sparse_array<std::uint64_t>(mark_words(count));
    ASSERT_NE(values, nullptr);
    ASSERT_NE(marks, nullptr);
    const std::set<std::uint64_t> placed = {(1ULL << 31) - 1, 1ULL << 31, (1ULL << 32) - 1, 1ULL << 32,
                                            (1ULL << 32) + 999};
    for (std::uint64_t i : placed) values[i] = 9;
    values[(1ULL << 32) + 64] = 10;  // another code in a marked word
    const std::uint64_t last = mark_words(count) - 1;  // the partial word at the end
    std::set<std::uint64_t> seen;
    std::uint64_t marked = 0;
    const std::uint64_t firsts[] = {(1ULL << 31) / 64 - 1, (1ULL << 32) / 64 - 1, last};
    for (std::uint64_t first : firsts) {
        const std::uint64_t end = std::min(first + 3, last + 1);
        marked += mark_code(values, count, 9, first, end, marks);
        for_each_marked(marks, first, end, [&](std::uint64_t i) { seen.insert(i); });
    }
    ::munmap(values, count);
    ::munmap(marks, mark_words(count) * sizeof(std::uint64_t));
    EXPECT_EQ(seen, placed);
    EXPECT_EQ(marked, placed.size());
}

}  // namespace
