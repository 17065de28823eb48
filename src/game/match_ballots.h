#pragma once
// Start positions of a match: the 2-move and 3-move ballots from the initial
// position, and the positions at the end of the games of a PDN file.

#include <string>
#include <vector>

#include "board/position.h"

struct MatchOpening {
    Position position;
    int side_to_move = WHITE;
    std::string text;  // "32-28 18-23", "32-28 18-23 37-32" or "start position 3"
};

inline constexpr int MATCH_SOURCE_TWO_MOVE = 0;
inline constexpr int MATCH_SOURCE_THREE_MOVE = 1;
inline constexpr int MATCH_SOURCE_PDN = 2;

// The 79 two-move ballots (white, black; White to move after them) in the
// move generator's order.
const std::vector<MatchOpening> &two_move_ballots();
// The 493 three-move ballots (white, black, white; Black to move after them).
const std::vector<MatchOpening> &three_move_ballots();

// The final position of every game of a PDN file, named "start position n".
// On failure returns false and `error` holds the message to show: "Error in
// start pos #" with the game's number, a line feed and the reason.
bool read_start_positions(const std::string &file_name, std::vector<MatchOpening> &openings, std::string &error);
