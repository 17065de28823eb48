#pragma once
// Game records written one move per line, with comments after their moves:
// the form of analysis output.

#include <cstddef>
#include <cstdio>
#include <string>

#include "pdn/pdn_game.h"

inline constexpr int PDN_LINE_AFTER_COMMENT = 1;  // a line break after every comment
inline constexpr int PDN_ALL_GAMES = 2;           // write the whole collection
inline constexpr int PDN_TRUNCATE = 4;            // create or truncate instead of appending

// The line-per-move text of one game record.
std::string game_record_text(const PdnGame &game, int flags);
void write_game_record(std::FILE *file, const PdnGame &game, int flags);

// Writes every game (PDN_ALL_GAMES) or only games[index] to the file;
// returns false when the file cannot be opened or written (nothing else
// happens then).
bool write_game_records_file(const std::string &file_name, int flags, const PdnGames &games, std::size_t index);
