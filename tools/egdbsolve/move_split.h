#pragma once
// The moves of a position split into those that keep its material (counted:
// their values come from the material being solved) and those that leave it
// by a capture or a crowning (valued from the slices already solved).

#include "egdbsolve/slice_store.h"
#include "egdbsolve/successor_values.h"

struct MoveSplit {
    int moves = 0;               // every legal move
    int inside = 0;              // moves that keep the material
    SuccessorSummary exits;      // the moves that leave it
};

// False when a move out of the material has no value in the store.
bool split_moves(const SliceStore &store, const Position &p, int side, MoveSplit &out);

// The position's value when no move stays inside the material.
inline ValueCode value_of_exits_only(const MoveSplit &m) {
    SuccessorSummary all = m.exits;
    all.moves = m.moves;
    return summary_value(all);
}

// What the moves out of the material give on their own (VALUE_UNKNOWN when
// there are none).
inline ValueCode exit_value(const MoveSplit &m) {
    return m.exits.moves == 0 ? VALUE_UNKNOWN : summary_value(m.exits);
}
