/*
 * Builds the start position, checks a board's sets against the placement rules, and finds a move's
 * end squares by comparing one colour's set before and after.
 */
#include "board/position.h"

// Bits 10 and 43 stay clear as ghost bits, so each side's 20 men span 21 bits.
Position start_position() {
    Position p;
    p.black = 0x00000000001FFBFFULL;  // squares 1-20
    p.white = 0x003FF7FE00000000ULL;  // squares 31-50
    p.kings = 0;
    return p;
}

bool is_legal_position(const Position &p) {
    const Bitboard black_men = p.black & ~p.kings;
    const Bitboard white_men = p.white & ~p.kings;
    if (black_men & BLACK_CROWN_ROW) return false;
    if (white_men & WHITE_CROWN_ROW) return false;
    if ((p.black | p.white) & ~BOARD_MASK) return false;
    if (p.black & p.white) return false;
    return true;
}

MoveSquares move_squares(Bitboard before, Bitboard after) {
    MoveSquares s;
    const int from_bit = lowest_bit(before & ~after);
    const int to_bit = lowest_bit(after & ~before);
    s.from = from_bit < 54 ? BIT_TO_SQUARE[from_bit] : 0;
    s.to = to_bit < 54 ? BIT_TO_SQUARE[to_bit] : 0;
    return s;
}
