#pragma once
// Training files: positions from games with the game's result and the
// search score of the move played from them.
//
// Layout (little-endian): the 8 bytes "TWTRAIN1", then 30-byte records:
// black, white and kings bitboards (8 bytes each), side to move (1 byte),
// result for Black (1 byte: 0 loss, 1 draw, 2 win), search score for Black
// (int16), game number (uint16, modulo 65536).

#include <cstdint>
#include <string>
#include <vector>

#include "board/position.h"

inline constexpr int RESULT_BLACK_LOSS = 0;
inline constexpr int RESULT_DRAW = 1;
inline constexpr int RESULT_BLACK_WIN = 2;

struct TrainingRecord {
    Position position;
    int side = BLACK;
    int result = RESULT_DRAW;  // for Black
    int score = 0;             // search score for Black
    int game = 0;
};

inline constexpr int TRAINING_RECORD_BYTES = 30;
inline constexpr const char TRAINING_MAGIC[9] = "TWTRAIN1";

void append_record_bytes(const TrainingRecord &r, std::vector<unsigned char> &out);

// Whole-file image and back; false when the bytes are not a training file
// (wrong magic or a partial record).
std::vector<unsigned char> training_file_bytes(const std::vector<TrainingRecord> &records);
bool records_from_bytes(const std::vector<unsigned char> &bytes, std::vector<TrainingRecord> &records);

// Writes `bytes` beside `path` and renames the file when whole: 0 on
// success, 1 (an older file of that name left as it was) otherwise.
int write_file_whole(const std::string &path, const std::vector<unsigned char> &bytes);
// A whole regular file: 0 on success, 1 with the reason in `why`.
int read_file_bytes(const std::string &path, std::vector<unsigned char> &bytes, std::string &why);

// 0 on success, 1 when the file cannot be written / read or is no training file.
// A write that fails leaves an older file of that name as it was.
int write_training_file(const std::string &path, const std::vector<TrainingRecord> &records);
// `why`, when given, says what was wrong with a file that could not be read.
int read_training_file(const std::string &path, std::vector<TrainingRecord> &records, std::string *why = nullptr);
