#pragma once
// The game window's move list, with the place of the entry on display and
// the game report's marks after the moves.

#include <cstddef>
#include <string>
#include <vector>

#include "game/move_mark.h"
#include "pdn/history_entry.h"

struct GameWindowText {
    std::string text;
    std::size_t mark_begin = 0, mark_end = 0;  // the entry on display; empty when none is marked
};

// `marks[k]`: the mark of the move that led to entry k (none beyond the end).
GameWindowText game_window_text(const GameHistory &h, const std::vector<MoveMark> &marks = {});
