/*
 * Checks how evaluation weights are scaled, stored and loaded. men_divisor blends the men pair
 * into one number d, normalise_weights multiplies every value by 100 / d, and load_weights reads a
 * file, scales it the same way and fills the table behind test_weights(). That table is shared by
 * the tests, so those that expect a refusal first install known weights and then compare the whole
 * table with them. The last tests read the shipped file and compare its man value with the
 * baseline.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <fstream>

#include "eval/baseline_weights.h"
#include "eval/weights.h"
#include "eval_test_support.h"

namespace {

// The bytes are all 1 because only the length matters to the callers. The stream closes on return,
// so the file is complete when it is loaded; size 0 leaves an empty file.
void write_bytes(const std::filesystem::path &file, std::size_t size) {
    std::ofstream out(file, std::ios::binary);
    std::vector<char> bytes(size, 1);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Stream buffer iterators take the bytes raw, without skipping whitespace. A file that cannot be
// opened gives an empty vector, which a caller notices by its size.
std::vector<unsigned char> read_bytes(const std::string &file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Compares the table in use with unscaled values, so after a successful load it can hold only if
// the men divisor was 100 and the scale therefore 1. The expected vector must have at least
// WEIGHT_PAIRS entries, as the loop does not check its size.
bool same_weights(const std::vector<WeightPair> &expected) {
    for (int i = 0; i < WEIGHT_PAIRS; ++i)
        if (test_weights()[i].opening != expected[i].opening || test_weights()[i].endgame != expected[i].endgame)
            return false;
    return true;
}

}  // namespace

TEST(Normalisation, MenDivisorRoundsHalvesAwayFromZero) {
    struct Case {
        WeightPair men;
        int d;
    };
    // The divisor is (47 * opening + 33 * endgame) / 4000, so equal values v give v / 50. The pair
    // 4670, 5470 tells the two factors apart: swapping them would give 412,400 / 4000 = 103.1
    // instead of 100.
    const Case cases[] = {
        {{8000, 8000}, 160},   // 640,000 / 4000
        {{5000, 5000}, 100},
        {{4670, 5470}, 100},   // 219,490 + 180,510 = 400,000
        {{0, 25}, 0},          // 825 / 4000
        {{100, 50}, 2},        // 2350 + 4000 = 6350 -> 1.5875
        {{-100, -50}, -2},
        {{50, 50}, 1},         // 4000 / 4000
        {{25, 25}, 1},         // 0.5 rounds away from zero
        {{-25, -25}, -1},
        {{24, 24}, 0},         // 0.48
        {{0, 0}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(men_divisor(c.men), c.d) << c.men.opening << ", " << c.men.endgame;
}

TEST(Normalisation, ScalesEveryValueRoundingHalvesAwayFromZero) {
    std::vector<WeightPair> pairs(WEIGHT_PAIRS, WeightPair{0, 0});
    pairs[0] = {-3, 3};        // * 0.625 = -1.875, 1.875
    pairs[1] = {4, -4};        // 2.5 -> 3, -2.5 -> -3
    // The 16-bit extremes: 32767 * 0.625 has a fraction below one half and goes down, while -32768
    // * 0.625 is exactly -20480.
    pairs[PATTERN_PAIRS * 3 + 17] = {32767, -32768};
    pairs[TEMPO_TERM] = {1, -1};  // 0.625 -> 1, -1
    // This pair sets the scale for the whole vector: d = 160, so each value is multiplied by 100 /
    // 160 = 0.625. The pair is scaled too and ends at 5000, which gives a divisor of 100.
    pairs[MEN_TERM] = {8000, 8000};
    ASSERT_EQ(normalise_weights(pairs), 0);
    EXPECT_EQ(pairs[0].opening, -2);
    EXPECT_EQ(pairs[0].endgame, 2);
    EXPECT_EQ(pairs[1].opening, 3);
    EXPECT_EQ(pairs[1].endgame, -3);
    EXPECT_EQ(pairs[PATTERN_PAIRS * 3 + 17].opening, 20479);  // 20,479.375
    EXPECT_EQ(pairs[PATTERN_PAIRS * 3 + 17].endgame, -20480);
    EXPECT_EQ(pairs[TEMPO_TERM].opening, 1);
    EXPECT_EQ(pairs[TEMPO_TERM].endgame, -1);
    EXPECT_EQ(pairs[MEN_TERM].opening, 5000);
    EXPECT_EQ(pairs[MEN_TERM].endgame, 5000);
}

TEST(Normalisation, LargeScaleStopsAtTheSixteenBitLimits) {
    std::vector<WeightPair> pairs(WEIGHT_PAIRS, WeightPair{0, 0});
    pairs[MEN_TERM] = {50, 50};  // d = 1: every value times 100
    // 400 * 100 = 40,000 does not fit in 16 bits. It has to stop at the limit, since wrapping
    // round would turn a large bonus into a penalty.
    pairs[5] = {400, -400};
    ASSERT_EQ(normalise_weights(pairs), 0);
    EXPECT_EQ(pairs[5].opening, 32767);
    EXPECT_EQ(pairs[5].endgame, -32768);
    EXPECT_EQ(pairs[MEN_TERM].opening, 5000);
}

TEST(LoadWeights, LoadsAndNormalisesAFileWrittenByTheTest) {
    ScratchFolder folder;
    std::vector<WeightPair> pairs = random_weights(7, 32767);
    // Replaces the random men pair so that the divisor is known to be 160 and the factor 0.625
    // below holds.
    pairs[MEN_TERM] = {8000, 8000};
    const std::string file = folder.path("w.bin").string();
    ASSERT_EQ(save_weights(file, pairs), 0);
    ASSERT_EQ(std::filesystem::file_size(file), static_cast<std::uintmax_t>(WEIGHTS_FILE_SIZE));
    ASSERT_EQ(load_weights(file, test_weights(), folder.sink()), 0);
    // Every value scaled by 100 / 160, computed here independently.
    for (int i = 0; i < WEIGHT_PAIRS; i += 997) {
        ASSERT_EQ(test_weights()[i].opening, static_cast<int>(std::round(pairs[i].opening * 0.625))) << i;
        ASSERT_EQ(test_weights()[i].endgame, static_cast<int>(std::round(pairs[i].endgame * 0.625))) << i;
    }
    // The loop above samples only every 997th pair, so these two terms are checked by name.
    EXPECT_EQ(test_weights()[MEN_TERM].opening, 5000);
    EXPECT_EQ(test_weights()[HAS_KINGS_TERM].endgame, static_cast<int>(std::round(pairs[HAS_KINGS_TERM].endgame * 0.625)));
}

TEST(LoadWeights, ValuesAreLittleEndian) {
    // A pair takes four bytes, opening before endgame, each with its low byte first; -2 is 0xFFFE
    // and so becomes FE FF.
    std::vector<WeightPair> pairs(1, WeightPair{0x1234, -2});
    const std::vector<unsigned char> bytes = weights_to_bytes(pairs);
    EXPECT_EQ(bytes, (std::vector<unsigned char>{0x34, 0x12, 0xFE, 0xFF}));
    const std::vector<WeightPair> back = weights_from_bytes(bytes);
    EXPECT_EQ(back[0].opening, 0x1234);
    EXPECT_EQ(back[0].endgame, -2);
}

TEST(LoadWeights, RejectsFilesOfTheWrongSizeAndKeepsTheWeightsInUse) {
    ScratchFolder folder;
    const std::vector<WeightPair> in_use = random_weights(11, 1000);
    install_weights(folder, in_use);
    // Empty, far too short, one byte off on either side, and double: the size must match exactly,
    // so a longer file is refused as well as a cut one.
    const std::size_t sizes[] = {0, 20, WEIGHTS_FILE_SIZE - 1, WEIGHTS_FILE_SIZE + 1, 2 * WEIGHTS_FILE_SIZE};
    for (std::size_t size : sizes) {
        // The size is part of the name, so a log line left by an earlier round cannot satisfy the
        // search below.
        const auto file = folder.path("bad" + std::to_string(size) + ".bin");
        write_bytes(file, size);
        EXPECT_EQ(load_weights(file.string(), test_weights(), folder.sink()), 1) << size;
        const std::string expected = file.string() + " has " + std::to_string(size) + " bytes, expected 8503076";
        EXPECT_NE(folder.log_text().find(expected), std::string::npos) << folder.log_text();
    }
    EXPECT_TRUE(same_weights(in_use));
}

TEST(LoadWeights, RejectsMenWeightsThatBlendToZero) {
    ScratchFolder folder;
    const std::vector<WeightPair> in_use = random_weights(12, 1000);
    install_weights(folder, in_use);
    // A divisor of 0 would leave nothing to divide by. It arises from a zero pair, from 24 * 80 /
    // 4000 = 0.48 rounding down, and from opposite signs that cancel: 33 * 47 - 47 * 33 = 0.
    for (WeightPair men : {WeightPair{0, 0}, WeightPair{24, 24}, WeightPair{33, -47}}) {
        std::vector<WeightPair> pairs = unit_scale_weights();
        pairs[MEN_TERM] = men;
        const std::string file = folder.path("zero.bin").string();
        ASSERT_EQ(save_weights(file, pairs), 0);
        EXPECT_EQ(men_divisor(men), 0);
        EXPECT_EQ(load_weights(file, test_weights(), folder.sink()), 1) << men.opening << ", " << men.endgame;
        EXPECT_NE(folder.log_text().find(file + ": the men weights"), std::string::npos) << folder.log_text();
    }
    EXPECT_TRUE(same_weights(in_use));
}

// The line goes to the sink the caller gives, whole and once; without a
// sink the failure is the same, only unlogged.
TEST(LoadWeights, MissingFileIsLoggedToTheSinkGiven) {
    ScratchFolder folder;
    const std::string file = folder.path("absent.bin").string();
    EXPECT_EQ(load_weights(file, test_weights(), folder.sink()), 1);
    EXPECT_EQ(folder.log_text(), "Cannot open " + file + " for reading\n");
    EXPECT_EQ(load_weights(file, test_weights(), LogSink{}), 1);
    EXPECT_EQ(folder.log_text(), "Cannot open " + file + " for reading\n");
}

TEST(LoadWeights, WithoutAPathReadsWeightsBinInTheWorkingFolder) {
    ScratchFolder folder;
    const auto old_dir = std::filesystem::current_path();
    // The working folder belongs to the whole process. Until it is restored below the checks are
    // EXPECT, because a failing ASSERT would return at once and leave later tests in the scratch
    // folder.
    std::filesystem::current_path(folder.path(""));
    EXPECT_EQ(load_weights(test_weights(), folder.sink()), 1);
    EXPECT_NE(folder.log_text().find("Cannot open weights.bin for reading\n"), std::string::npos);
    std::vector<WeightPair> pairs = random_weights(13, 500);
    EXPECT_EQ(save_weights("weights.bin", pairs), 0);
    EXPECT_EQ(load_weights(test_weights(), folder.sink()), 0);
    std::filesystem::current_path(old_dir);
    EXPECT_TRUE(same_weights(pairs));
}

// The shipped file is trained from the baseline; training keeps the men pair.
TEST(BaselineWeights, ShippedFileKeepsTheBaselineManValue) {
    const std::vector<unsigned char> shipped = read_bytes(TW_SHIPPED_WEIGHTS);
    ASSERT_EQ(shipped.size(), static_cast<std::size_t>(WEIGHTS_FILE_SIZE));
    // Decoded without normalising, so the stored values themselves are compared with the baseline.
    const std::vector<WeightPair> pairs = weights_from_bytes(shipped);
    EXPECT_EQ(pairs[MEN_TERM].opening, baseline_weights()[MEN_TERM].opening);
    EXPECT_EQ(pairs[MEN_TERM].endgame, baseline_weights()[MEN_TERM].endgame);
}

TEST(BaselineWeights, ShippedFileLoadsWithAManWorth100) {
    ScratchFolder folder;
    ASSERT_EQ(load_weights(TW_SHIPPED_WEIGHTS, test_weights(), folder.sink()), 0) << folder.log_text();
    EXPECT_EQ(folder.log_text(), "");  // a good file loads without a line
    // men_divisor is just the blend, so the loop below can apply it to the king terms too. To
    // exceed 200 after rounding, a term needs at least 802,000 / 4000 = 200.5, for example 10025
    // in both phases.
    EXPECT_EQ(men_divisor(test_weights()[MEN_TERM]), 100);
    EXPECT_TRUE(same_weights(weights_from_bytes(read_bytes(TW_SHIPPED_WEIGHTS))));  // scaled by 100 / 100
    // A king is worth more than two men where a man is worth 100 (blended at phase 47).
    for (int term : {KINGS_TERM, HAS_KINGS_TERM}) EXPECT_GT(men_divisor(test_weights()[term]), 200) << term;
}
