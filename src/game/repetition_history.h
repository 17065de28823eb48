#pragma once
// The earlier game positions the engine needs to see repetitions.

#include <vector>

#include "pdn/history_entry.h"
#include "search/search_state.h"

// From entry history_pos - 1 back to entry 0, or to the first entry reached
// by an irreversible move (fewer pieces, or a man gone from its square),
// which is included. Oldest first; each record's count is its number of
// older records and its link points at the record before it.
std::vector<SearchNode> repetition_history(const GameHistory &h);

// Appends the position `p` (with `side` to move) reached from the last
// record, as repetition_history would have built it: after an irreversible
// move the new record is the only one.
void extend_repetition_history(std::vector<SearchNode> &nodes, const Position &p, int side);
