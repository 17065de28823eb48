#pragma once
// The game window's move list, with the place of the entry on display.

#include <cstddef>
#include <string>

#include "pdn/history_entry.h"

struct GameWindowText {
    std::string text;
    std::size_t mark_begin = 0, mark_end = 0;  // the entry on display; empty when none is marked
};

GameWindowText game_window_text(const GameHistory &h);
