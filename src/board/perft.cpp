/*
 * Counts leaf positions by recursing over each generated move with the side flipped, taking the
 * last ply from count_moves.
 */
#include "board/perft.h"

#include "board/movegen.h"

std::uint64_t perft(const Position &p, int colour, int depth) {
    if (depth <= 0) return 1;
    if (depth == 1) return static_cast<std::uint64_t>(count_moves(p, colour));
    MoveList list;
    generate_moves(p, colour, list);
    std::uint64_t nodes = 0;
    for (int i = 0; i < list.count; ++i) nodes += perft(list.moves[i], colour ^ 1, depth - 1);
    return nodes;
}
