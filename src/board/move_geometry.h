#pragma once
// Where the engine's move goes: its origin and destination squares, its
// place in the legal move list and, for a capture, the captured squares in
// the order they were jumped.

#include <vector>

#include "board/position.h"

struct EngineMove {
    Position before;
    int side = WHITE;                // the side that moved
    Move move;                       // the position after the move
    int origin = 0, destination = 0; // square indices 0..49
    int list_index = 0;              // in the move generator's order
    bool matched = true;             // false: the move is not in the legal list (entry 0 used)
    bool capture = false;
    std::vector<int> captured;       // square indices 0..49, in capture order
};

EngineMove locate_engine_move(const Position &before, int side, const Move &move);
