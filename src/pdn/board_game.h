#pragma once
// The game on the board as one compact PDN text: for the clipboard, for
// appending to a PDN file and for the match games file.

#include <span>
#include <string>

#include "pdn/history_entry.h"

// 0 unknown, 1 White wins, 2 Black wins, 3 draw.
const char *result_text(int result);

// Tags, then the moves in full notation, ending with "*" and the separator
// twice. The separator is "\r\n" for the clipboard and "\n" for files.
std::string board_game_text(const std::string &event, const std::string &date, const std::string &white,
                            const std::string &black, const std::string &result, const char *separator,
                            std::span<const HistoryEntry> history);

// The same text for a games file: the result closes the moves too, so that
// the Result tag and the text after the moves agree.
std::string board_game_file_text(const std::string &event, const std::string &date, const std::string &white,
                                 const std::string &black, const std::string &result,
                                 std::span<const HistoryEntry> history);

struct BoardGameTags {
    std::string event, date, white, black;
    int result = 0;
};

// Appends the game to the PDN file with one empty line before it when the
// file has text. Returns "" or the message to show ("Cannot open file for
// appending.").
std::string append_board_game(const std::string &file_name, const BoardGameTags &tags,
                              std::span<const HistoryEntry> history);
