#pragma once
// The game on the board as a list of positions: one entry per position, the
// first being where the game started.

#include <span>

#include "board/position.h"

inline constexpr int MAX_HISTORY = 800;

struct HistoryEntry {
    int starts_from_setup = 0;  // nonzero: not reached from the entry before by a move
    int side_to_move = WHITE;
    Position position;
};

// history_pos is the 1-based number of the entry on display, history_end the
// number of valid entries.
struct GameHistory {
    HistoryEntry entries[MAX_HISTORY];
    int history_pos = 1;
    int history_end = 1;
};

// The valid entries of a history.
inline std::span<const HistoryEntry> history_entries(const GameHistory &h) {
    const int end = h.history_end < 0 ? 0 : h.history_end > MAX_HISTORY ? MAX_HISTORY : h.history_end;
    return {h.entries, static_cast<std::size_t>(end)};
}
