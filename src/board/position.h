#pragma once
// Positions and moves. A move is stored as the whole position that follows it.

#include "board/bitboard.h"

struct Position {
    Bitboard black = 0;
    Bitboard white = 0;
    Bitboard kings = 0;

    friend bool operator==(const Position &, const Position &) = default;
};

// A move is the position after it: the side to move changes beside it.
using Move = Position;

// The set of one colour (BLACK indexes `black`, WHITE indexes `white`).
inline Bitboard colour_set(const Position &p, int colour) { return colour == BLACK ? p.black : p.white; }
inline Bitboard &colour_set(Position &p, int colour) { return colour == BLACK ? p.black : p.white; }
inline Bitboard empty_squares(const Position &p) { return BOARD_MASK & ~(p.black | p.white); }

// Start position; White is to move.
Position start_position();
inline constexpr int START_SIDE = WHITE;

// False when a man stands on its crowning row, a piece sits on a ghost bit or
// outside the board, or a square is in both colours.
bool is_legal_position(const Position &p);

struct MoveSquares {
    int from;  // square index 0..49
    int to;
};
// Origin and destination of one colour's set before and after a move.
MoveSquares move_squares(Bitboard before, Bitboard after);
