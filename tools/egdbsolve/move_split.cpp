/*
 * Sorts the legal moves by piece and king counts: those that change neither are only counted, the
 * others are looked up and summarised. The first exit without a value ends the work and leaves the
 * result half filled.
 */
#include "egdbsolve/move_split.h"

#include <bit>

#include "board/movegen.h"

bool split_moves(const SliceStore &store, const Position &p, int side, MoveSplit &out) {
    MoveList list;
    generate_moves(p, side, list);
    out = MoveSplit{};
    out.moves = list.count;
    const int pieces = std::popcount(p.black | p.white), kings = std::popcount(p.kings);
    for (int i = 0; i < list.count; ++i) {
        const Position &next = list.moves[i];
        // Captures take pieces and crowning makes a king: anything else keeps the material.
        if (std::popcount(next.black | next.white) == pieces && std::popcount(next.kings) == kings) {
            ++out.inside;
            continue;
        }
        const ValueCode v = stored_value(store, next, side ^ 1);
        if (v == VALUE_UNKNOWN) return false;
        add_successor(out.exits, v);
    }
    return true;
}
