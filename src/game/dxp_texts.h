#pragma once
// What the DamExchange layer shows through the view: the match title and the
// DamExchange window, which is kept short.

#include <string>

#include "game/gui_view.h"

inline constexpr std::size_t DXP_WINDOW_LIMIT = 15000;  // characters before it is shortened
inline constexpr std::size_t DXP_WINDOW_KEEP = 1500;    // characters kept at its end

// "<ours> vs <theirs>:  w wins, l losses, d draws, u unknowns": the window
// title during a match and the line of the statistics file.
std::string match_title_text(const std::string &ours, const std::string &theirs, int wins, int losses, int draws,
                             int unknowns);

// When the window holds more than DXP_WINDOW_LIMIT characters, replaces all
// but its last DXP_WINDOW_KEEP characters by one space. Called before a
// game-end message is appended.
void shorten_dxp_window(GuiView &view);
