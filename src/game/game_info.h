#pragma once
// The PDN header of the game on the board.

#include <string>

inline constexpr std::size_t GAME_INFO_TEXT_MAX = 79;

inline constexpr int RESULT_UNKNOWN = 0;
inline constexpr int RESULT_WHITE_WIN = 1;
inline constexpr int RESULT_BLACK_WIN = 2;
inline constexpr int RESULT_DRAW = 3;

struct GameInfo {
    std::string event, date, white_name, black_name;  // at most 79 characters each
    int result = RESULT_UNKNOWN;
};

// The text cut to what a header field holds (whole UTF-8 characters only).
std::string game_info_text(const std::string &text);
// All texts empty, result unknown.
void clear_game_info(GameInfo &info);
// Today's date as "yyyy.mm.dd" (year without padding).
std::string today_text();
// String id of a result's name in the game information dialog (183 to 186).
int result_text_id(int result);
