#pragma once
// Fixed-capacity move lists and capture paths; both live on the caller's stack.

#include <cstdint>

#include "board/position.h"

inline constexpr int MAX_MOVES = 128;
inline constexpr int MAX_PATH = 20;  // entry 0 and up to 19 jumps

// The entries are left uninitialised on construction: a list lives on the
// search's stack at every node, and generators write before anyone reads.
struct MoveList {
    std::int32_t count = 0;
    union {
        Move moves[MAX_MOVES];
    };
    MoveList() {}
};

// The path of one capture: path[0] is the position before the move, path[k]
// the position after the k-th jump (pieces taken so far removed; a man that
// ends on its crowning row is a king only in the last entry).
struct MoveDescription {
    std::int8_t captured_count = 0;
    Position path[MAX_PATH];
};

// Parallel to a MoveList. When the list holds non-captures only the first
// entry's captured_count is set (to 0); readers test it first.
struct MoveDescriptions {
    union {
        MoveDescription entries[MAX_MOVES];
    };
    MoveDescriptions() {}
    MoveDescription &operator[](int i) { return entries[i]; }
    const MoveDescription &operator[](int i) const { return entries[i]; }
};
