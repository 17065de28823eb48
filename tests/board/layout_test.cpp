/*
 * Checks the bit layout the board code rests on: 50 squares spread over bits 0 to 53, with four
 * ghost bits between them that never hold a piece. The tests cover the square and ray tables, the
 * small bit helpers and the legality check. Square masks are indexed from 0, so square n is
 * SQUARE_MASK[n - 1].
 */
#include <gtest/gtest.h>

#include "board/bitboard.h"
#include "board/position.h"

namespace {

TEST(Layout, SquareBitsAndGhosts) {
    Bitboard all = 0;
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(BIT_TO_SQUARE[lowest_bit(SQUARE_MASK[i])], i);
        all |= SQUARE_MASK[i];
    }
    EXPECT_EQ(all, BOARD_MASK);
    EXPECT_EQ(all & GHOST_BITS, 0u);
    EXPECT_EQ(SQUARE_MASK[10], Bitboard{1} << 11);  // square 11 follows the first ghost bit
    // Black's squares 1 to 20 fill bits 0 to 20 except ghost bit 10: 21 bits less one leaves 20
    // pieces.
    EXPECT_EQ(start_position().black, (Bitboard{1} << 21) - 1 - (Bitboard{1} << 10));
}

// The long diagonal runs from 46 to 5 and has ten squares; a ray leaves out its own start, hence
// nine. The loop visits ghost bits as well, which must not have such a ray.
TEST(Layout, OnlyTheLongDiagonalHasNineSquares) {
    const int bit46 = lowest_bit(SQUARE_MASK[45]);
    const int bit5 = lowest_bit(SQUARE_MASK[4]);
    for (int b = 0; b < 54; ++b) {
        for (int d = 0; d < 4; ++d) {
            const bool long_one = (b == bit46 && d == 2) || (b == bit5 && d == 1);
            EXPECT_EQ(DIAGONAL_RAYS[b][d].count == 9, long_one) << "bit " << b << " dir " << d;
        }
    }
    EXPECT_EQ(DIAGONAL_RAYS[bit46][2].squares[8], SQUARE_MASK[4]);
    EXPECT_EQ(DIAGONAL_RAYS[bit5][1].squares[8], SQUARE_MASK[45]);
}

TEST(Layout, BitUtilitiesOnEmptySetsGiveZero) {
    EXPECT_EQ(lowest_bit(0), 0);
    EXPECT_EQ(highest_bit(0), 0);
    EXPECT_EQ(bit_count(0), 0);
    EXPECT_EQ(lowest_bit(BOARD_MASK), 0);
    EXPECT_EQ(highest_bit(BOARD_MASK), 53);
    EXPECT_EQ(bit_count(BOARD_MASK), 50);
}

TEST(Layout, MoveSquaresComparesOneColour) {
    // The piece on bit 0 is in both sets and cancels out, leaving the one that moved. The results
    // are 0-based, so 31 and 27 mean the move 32-28.
    const MoveSquares s = move_squares(SQUARE_MASK[31] | SQUARE_MASK[0], SQUARE_MASK[27] | SQUARE_MASK[0]);
    EXPECT_EQ(s.from, 31);
    EXPECT_EQ(s.to, 27);
}

TEST(Layout, LegalPositions) {
    struct Case {
        const char *name;
        Position p;
        bool legal;
    };
    // Square 3 is on White's crowning row and 48 on Black's. A man may not stand on its own
    // crowning row, but a king may, and so may a man of the other colour.
    const Bitboard sq3 = SQUARE_MASK[2], sq48 = SQUARE_MASK[47];
    const Case cases[] = {
        {"start", start_position(), true},
        {"white man on 3", {0, sq3, 0}, false},
        {"black man on 48", {sq48, 0, 0}, false},
        {"white king on 3", {0, sq3, sq3}, true},
        {"black king on 48", {sq48, 0, sq48}, true},
        {"black man on 3", {sq3, 0, 0}, true},
        {"piece on a ghost bit", {Bitboard{1} << 21, 0, 0}, false},
        {"piece above the board", {0, Bitboard{1} << 60, 0}, false},
        {"square in both colours", {SQUARE_MASK[20], SQUARE_MASK[20], 0}, false},
    };
    for (const Case &c : cases) EXPECT_EQ(is_legal_position(c.p), c.legal) << c.name;
}

}  // namespace
