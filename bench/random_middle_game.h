#pragma once
// The benchmarks' middle games: 16 to 50 random plies from the start.

#include <random>

#include "board/movegen.h"

// Plays the random plies into `p` and `side`; false when the game ended
// first or fewer than 16 pieces are left.
inline bool random_middle_game(std::mt19937 &rng, Position &p, int &side) {
    p = start_position();
    side = START_SIDE;
    const int target = std::uniform_int_distribution<int>(16, 50)(rng);
    for (int ply = 0; ply < target; ++ply) {
        MoveList list;
        if (generate_moves(p, side, list) == 0) return false;
        p = list.moves[std::uniform_int_distribution<int>(0, list.count - 1)(rng)];
        side ^= 1;
    }
    return bit_count(p.black | p.white) >= 16;
}
