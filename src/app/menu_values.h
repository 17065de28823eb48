#pragma once
// The values that the menus and dialogs offer for the settings that index
// tables. Stored settings outside these lists are not used.

#include <array>

struct TimeCommand {
    int command;
    int text_id;
    double seconds;
};

// The fixed-time items of the Time menu, in menu order.
inline constexpr std::array<TimeCommand, 16> TIME_COMMANDS = {{
    {40006, 138, 1},     {40007, 139, 2},    {40008, 140, 3},       {40009, 141, 5},
    {40044, 142, 7},     {40010, 143, 10},   {40011, 144, 15},      {40012, 145, 20},
    {40013, 146, 30},    {40014, 147, 60},   {40015, 148, 120},     {40017, 149, 300},
    {40018, 150, 600},   {40019, 151, 1800}, {40020, 152, 3600},    {40021, 153, 1000000},
}};
inline constexpr int GAME_CLOCK_COMMAND = 40080;

inline constexpr std::array<int, 6> HASH_SIZES_MB = {16, 32, 64, 128, 256, 512};
inline constexpr int MAX_SEARCH_THREADS = 16;
inline constexpr int MAX_BOOK_MODE = 3;
// The board window keeps its squares within these sizes in pixels.
inline constexpr int MIN_SQUARE_SIZE = 8;
inline constexpr int MAX_SQUARE_SIZE = 256;

bool is_time_command(int command);
bool is_hash_size(int megabytes);
