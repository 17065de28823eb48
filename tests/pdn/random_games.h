#pragma once
// Games played from seeded random moves, as game histories.

#include <random>
#include <vector>

#include "board/movegen.h"
#include "pdn/history_entry.h"

// Plays up to `plies` random legal moves from the start (or from `first`);
// stops early when the side to move has none.
inline std::vector<HistoryEntry> random_history(unsigned seed, int plies, HistoryEntry first = {0, WHITE, start_position()}) {
    std::mt19937 rng(seed);
    std::vector<HistoryEntry> h{first};
    MoveList list;
    for (int i = 0; i < plies; ++i) {
        const HistoryEntry &last = h.back();
        if (generate_moves(last.position, last.side_to_move, list) == 0) break;
        const Move m = list.moves[rng() % static_cast<unsigned>(list.count)];
        h.push_back({0, last.side_to_move ^ 1, m});
    }
    return h;
}
