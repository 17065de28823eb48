#pragma once
// FEN typed by a person: read whole or refused with the reason, unlike the
// lenient reader the clipboard and PDN tags use, which keeps what it
// understands and drops the rest.

#include <string>

#include "board/position.h"

// Reads `text` as FEN. Only blanks, full stops and double quotes may follow
// what the reader understood. Returns "" or the reason the text is refused
// (where reading stopped, a square off the board, more than 20 pieces of a
// side, an illegal position).
std::string read_fen_strictly(const std::string &text, Position &p, int &colour);
