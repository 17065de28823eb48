#pragma once
// Texts of moves, derived by comparing positions.

#include <cstddef>

#include "board/move_list.h"

struct ListedSquares {
    Bitboard origin;       // one bit
    Bitboard destination;  // one bit
};
// Origin and destination of entry `index` of a generated list; `desc` may be null.
ListedSquares listed_move_squares(int index, int colour, const Position &before, const MoveList &list,
                                  const MoveDescriptions *desc);

// Short text such as "32-28", "19x28", or "???" when the move cannot be
// read. `out` must hold at least 16 characters; returns out or a constant text.
const char *move_text(const Position &p, const Move &m, char *out);

// Full text: spells out every landing square when the origin and destination
// alone are ambiguous. Writes "" and returns 0 for a move that is not legal.
// `out` must hold at least 80 characters.
int move_notation(const Position &p, const Move &m, int colour, char *out);

bool captured_in_move(const MoveDescriptions &desc, int index, int colour, Bitboard square);
bool landing_square_fits(const MoveDescription &desc, int jump, int colour, int square_number);
bool move_has_landing_square(const MoveDescriptions &desc, int index, int colour, int square_number);
