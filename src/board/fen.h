#pragma once
// Draughts FEN: "W:W31,32,...:B1,2,..." with K in front of kings.

#include <cstddef>
#include <string>

#include "board/position.h"

std::string position_to_fen(const Position &p, int colour);
// Returns 0 on success, 1 on a malformed start (side letter or colon). The
// position is cleared once the side letter has been read.
int fen_to_position(const char *text, Position &p, int &colour);
int fen_to_position(const std::string &text, Position &p, int &colour);

// Where the reader stopped (an offset into the text) and the first piece
// group that names no square of the board (0, above 50, or a range that
// runs backwards), for callers that must refuse text the reader skips.
struct FenReading {
    static constexpr std::size_t NONE = static_cast<std::size_t>(-1);
    std::size_t stopped = 0;
    std::size_t bad_group = NONE;
};
int fen_to_position(const char *text, Position &p, int &colour, FenReading &info);
// Writes [FEN "<fen>"]<suffix>; returns the length written. `out` must hold
// at least 256 + strlen(suffix) characters.
int fen_tag(const Position &p, int colour, const char *suffix, char *out);
