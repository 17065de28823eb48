#pragma once
// The games of a PDN file as the game-selection list shows them, one line
// each: "<n>. <White> - <Black>, <Event> <Date> <Result>".

#include <optional>
#include <string>
#include <vector>

// Nothing when the file cannot be read, is too big for Load... or does not
// index; the load itself then shows the reason.
std::optional<std::vector<std::string>> pdn_game_list(const std::string &file_name);
