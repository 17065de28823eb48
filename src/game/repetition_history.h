#pragma once
// The earlier game positions the engine needs to see repetitions.

#include <vector>

#include "pdn/history_entry.h"
#include "search/search_task.h"

// From entry history_pos - 1 back to entry 0, or to the first entry reached
// by an irreversible move (fewer pieces, or a man gone from its square),
// which is included. Oldest first; each record's count is its number of
// older records.
std::vector<GamePosition> repetition_history(const GameHistory &h);
