/*
 * Checks the binary format of training records, on disk and in memory. Both tests start from the
 * same four records: one writes them to a file and reads them back, the other damages their byte
 * image in four ways and expects each to be refused.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "board/fen.h"
#include "training/training_data.h"

namespace {

TrainingRecord record(const char *fen, int result, int score, int game) {
    TrainingRecord r;
    fen_to_position(fen, r.position, r.side);
    r.result = result;
    r.score = score;
    r.game = game;
    return r;
}

std::vector<TrainingRecord> sample_records() {
    // Between them the records cover all three results, both sides to move, kings of both colours,
    // a negative score and 65535, the largest game number that fits in 16 bits.
    return {record("W:W31-50:B1-20", RESULT_DRAW, 0, 0),
            record("B:WK3,K48:BK22,16,11", RESULT_BLACK_WIN, 1234, 1),
            record("W:W37,38,42:BK23,14", RESULT_BLACK_LOSS, -4000, 65535),
            record("W:W32:B7", RESULT_DRAW, 40000, 2)};  // score beyond int16 is clamped
}

TEST(TrainingData, FileRoundTripKeepsEveryField) {
    const std::vector<TrainingRecord> in = sample_records();
    const auto path = std::filesystem::temp_directory_path() / "tw_training_data_test.bin";
    ASSERT_EQ(write_training_file(path.string(), in), 0);
    // A header of 8 bytes, then the records with nothing between or after them.
    EXPECT_EQ(std::filesystem::file_size(path), 8 + in.size() * TRAINING_RECORD_BYTES);
    std::vector<TrainingRecord> out;
    ASSERT_EQ(read_training_file(path.string(), out), 0);
    // Removed before the checks, since a failing ASSERT leaves the test at once and would leave
    // the file behind.
    std::filesystem::remove(path);
    ASSERT_EQ(out.size(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(out[i].position, in[i].position) << i;
        EXPECT_EQ(out[i].side, in[i].side) << i;
        EXPECT_EQ(out[i].result, in[i].result) << i;
        EXPECT_EQ(out[i].game, in[i].game) << i;
    }
    // Scores are compared with written-out numbers because the last one changes on the way: 40000
    // comes back as 32767.
    EXPECT_EQ(out[1].score, 1234);
    EXPECT_EQ(out[2].score, -4000);
    EXPECT_EQ(out[3].score, 32767);
}

TEST(TrainingData, DamagedImagesAreRejected) {
    const std::vector<unsigned char> good = training_file_bytes(sample_records());
    std::vector<TrainingRecord> out;
    // The undamaged image must load, or the refusals below would prove nothing about the damage.
    ASSERT_TRUE(records_from_bytes(good, out));
    std::vector<unsigned char> bad_magic = good;
    bad_magic[0] = 'X';
    // One byte short, so the last record is incomplete.
    std::vector<unsigned char> partial(good.begin(), good.end() - 1);
    std::vector<unsigned char> bad_result = good;
    // Skips the 8 header bytes to byte 25 of the first record, which holds the result.
    bad_result[8 + 25] = 3;
    std::vector<unsigned char> illegal = good;  // a black man on square 50's bit
    illegal[8 + 6] = 0xFF;
    for (const auto *bytes : {&bad_magic, &partial, &bad_result, &illegal}) {
        std::vector<TrainingRecord> r;
        EXPECT_FALSE(records_from_bytes(*bytes, r));
    }
    EXPECT_EQ(read_training_file("/nonexistent/tw.bin", out), 1);
}

}  // namespace
