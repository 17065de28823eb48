#pragma once
// Board texts of game requests: 50 characters for squares 1 to 50 in order,
// "e" empty, "w" white man, "W" white king, "z" black man, "Z" black king.

#include <string>
#include <string_view>

#include "board/position.h"

std::string dxp_board_text(const Position &position);
// False (and the position untouched) unless the text is 50 valid characters.
bool dxp_board_position(std::string_view text, Position &position);
// "W" for white, "Z" for black.
inline char dxp_colour_letter(int colour) { return colour == WHITE ? 'W' : 'Z'; }
inline int dxp_letter_colour(char letter) { return letter == 'W' ? WHITE : BLACK; }
