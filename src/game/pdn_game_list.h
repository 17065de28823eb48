#pragma once
// The games of a PDN file as the game-selection list shows them, one line
// each (game_selection_line), for the first 20000 games.

#include <optional>
#include <string>
#include <vector>

// Nothing when the file cannot be read, is too big for Load... or does not
// index; the load itself then shows the reason.
// `game_count`, when given, receives the number of games in the file.
std::optional<std::vector<std::string>> pdn_game_list(const std::string &file_name,
                                                      std::size_t *game_count = nullptr);
