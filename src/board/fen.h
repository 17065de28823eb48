#pragma once
// Draughts FEN: "W:W31,32,...:B1,2,..." with K in front of kings.

#include <string>

#include "board/position.h"

std::string position_to_fen(const Position &p, int colour);
// Returns 0 on success, 1 on a malformed start (side letter or colon). The
// position is cleared once the side letter has been read.
int fen_to_position(const char *text, Position &p, int &colour);
int fen_to_position(const std::string &text, Position &p, int &colour);
// Writes [FEN "<fen>"]<suffix>; returns the length written. `out` must hold
// at least 256 + strlen(suffix) characters.
int fen_tag(const Position &p, int colour, const char *suffix, char *out);
