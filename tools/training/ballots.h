#pragma once
// The ballot openings: every pair (2-move) or triple (3-move) of opening moves
// from the start position, in move generator order, less the sequences that
// are known to lose at once.

#include <string>
#include <vector>

#include "board/position.h"

struct Opening {
    Position position;
    int side;          // side to move after the ballot
    std::string text;  // "32-28 18-23" or "32-28 18-23 37-32"
};

// 79 openings, White to move.
const std::vector<Opening> &two_move_ballots();
// 493 openings, Black to move.
const std::vector<Opening> &three_move_ballots();
