#pragma once
// The game selection list of Load...: one line per game of a PDN file and
// the game chosen last, selected again the next time the list opens.

#include <string>
#include <string_view>

inline constexpr std::size_t GAME_SELECTION_MAX_LINES = 20000;
inline constexpr std::size_t GAME_SELECTION_LINE_LENGTH = 219;

// A game's PDN text as one list line: leading white space skipped, line
// feeds turned into spaces, carriage returns dropped, cut to 219 bytes (never
// inside a UTF-8 character).
std::string game_selection_line(std::string_view game_text);

struct GameSelection {
    int last = -1;  // the index chosen last; -1: none
};

// The list's answer: an index chosen with OK is kept; Cancel (or OK with
// nothing selected) gives -1 and forgets the last choice.
int finish_game_selection(GameSelection &selection, bool accepted, int selected_row, int row_count);
