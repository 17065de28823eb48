#pragma once
// The values that the menus and dialogs offer for the settings that index
// tables. Stored settings outside these lists are not used.

#include <array>

#include "app/command_ids.h"

struct TimeCommand {
    int command;
    int text_id;
    double seconds;
};

// The fixed-time items of the Time menu, in menu order.
inline constexpr std::array<TimeCommand, 16> TIME_COMMANDS = {{
    {CMD_TIME_1_SEC, 138, 1},     {CMD_TIME_2_SEC, 139, 2},      {CMD_TIME_3_SEC, 140, 3},
    {CMD_TIME_5_SEC, 141, 5},     {CMD_TIME_7_SEC, 142, 7},      {CMD_TIME_10_SEC, 143, 10},
    {CMD_TIME_15_SEC, 144, 15},   {CMD_TIME_20_SEC, 145, 20},    {CMD_TIME_30_SEC, 146, 30},
    {CMD_TIME_1_MIN, 147, 60},    {CMD_TIME_2_MIN, 148, 120},    {CMD_TIME_5_MIN, 149, 300},
    {CMD_TIME_10_MIN, 150, 600},  {CMD_TIME_30_MIN, 151, 1800},  {CMD_TIME_1_HOUR, 152, 3600},
    {CMD_TIME_INFINITE, 153, 1000000},
}};

inline constexpr std::array<int, 6> HASH_SIZES_MB = {16, 32, 64, 128, 256, 512};
inline constexpr int MAX_SEARCH_THREADS = 16;
inline constexpr int MAX_BOOK_MODE = 3;
// The board window keeps its squares within these sizes in pixels.
inline constexpr int MIN_SQUARE_SIZE = 8;
inline constexpr int MAX_SQUARE_SIZE = 256;

bool is_time_command(int command);
bool is_hash_size(int megabytes);
