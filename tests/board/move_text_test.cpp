/*
 * Checks the full and short texts of moves and the helpers that match a clicked square to a
 * capture. Tests generate the legal moves of a position, find the wanted one by its full notation
 * or its place in the list, and then question that move. The helpers work on the descriptions
 * filled in by generate_moves_described, so that call has to come first.
 */
#include <gtest/gtest.h>

#include "board_test_util.h"

namespace {

struct TextCase {
    const char *fen;
    const char *notation;  // of the listed move with this full notation ...
    const char *short_text;  // ... and its short text
};

TEST(MoveText, ShortAndFullTexts) {
    const TextCase cases[] = {
        {"W:W31-50:B1-20", "32-28", "32-28"},
        {"B:W28:B33,1", "33x22", "33x22"},       // a black man takes backward
        {"W:WK46:B1", "46-5", "46-5"},            // a king slide names only its two ends
        {"W:W28:B23,24,33,34", "28x28", "28x28"},  // around the square and home again
        // Three captures 16 to 26 that take different pieces.
        {"W:WK16:B5,24,27,28,31,34,44", "16x32x19x30x48x26", "16x26"},
        {"W:WK16:B5,24,27,28,31,34,44", "16x49x40x23x37x26", "16x26"},
        {"W:WK16:B5,24,27,28,31,34,44", "16x49x35x19x37x26", "16x26"},
    };
    for (const TextCase &c : cases) {
        const FenPosition f = from_fen(c.fen);
        MoveList list;
        generate_moves(f.position, f.side, list);
        bool found = false;
        for (int i = 0; i < list.count; ++i) {
            char full[96], buffer[32];
            // A move is stored as the position it leads to, so the text can only be worked out
            // together with the position before it.
            move_notation(f.position, list.moves[i], f.side, full);
            if (std::string(full) != c.notation) continue;
            found = true;
            EXPECT_STREQ(move_text(f.position, list.moves[i], buffer), c.short_text) << c.fen;
        }
        // Without this check a notation missing from the list would let the case pass with nothing
        // compared.
        EXPECT_TRUE(found) << c.fen << " " << c.notation;
    }
}

TEST(MoveText, UnreadableMoves) {
    const Position p = start_position();
    char buffer[32], full[96];
    Move extra = p;
    // Square 25 is empty at the start and no move can add a piece, so the short text falls back to
    // question marks and the full notation is empty with length 0.
    extra.black |= SQUARE_MASK[24];  // one more black piece
    EXPECT_STREQ(move_text(p, extra, buffer), "???");
    EXPECT_EQ(move_notation(p, extra, WHITE, full), 0);
    EXPECT_STREQ(full, "");
    Move illegal = p;
    // The XOR clears square 31 and sets 21. One white man has changed place, as in a real move,
    // but no legal move does this, so there is no notation.
    illegal.white ^= SQUARE_MASK[30] | SQUARE_MASK[20];  // 31 to 21
    EXPECT_EQ(move_notation(p, illegal, WHITE, full), 0);
}

// Holds a king capture of five pieces, with index giving its place in both the move list and the
// descriptions. If it is not found, index stays -1 and the assertion in SetUp keeps the test body
// from running.
class CaptureClicks : public ::testing::Test {
protected:
    void SetUp() override {
        f = from_fen("W:WK16:B5,24,27,28,31,34,44");
        generate_moves_described(f.position, f.side, list, desc);
        for (int i = 0; i < list.count; ++i) {
            char full[96];
            move_notation(f.position, list.moves[i], f.side, full);
            if (std::string(full) == "16x32x19x30x48x26") index = i;
        }
        ASSERT_GE(index, 0);
    }
    FenPosition f;
    MoveList list;
    MoveDescriptions desc;
    int index = -1;
};

TEST_F(CaptureClicks, CapturedPiecesAndLandingSquares) {
    // These are in the order of capture: 27 on the way to 32, 28 on the way to 19, 24 before 30,
    // 34 before 48, and 31 before the end on 26.
    for (int sq : {27, 28, 24, 34, 31}) EXPECT_TRUE(captured_in_move(desc, index, WHITE, SQUARE_MASK[sq - 1])) << sq;
    for (int sq : {5, 44, 16, 26}) EXPECT_FALSE(captured_in_move(desc, index, WHITE, SQUARE_MASK[sq - 1])) << sq;
    for (int sq : {32, 19, 30, 48}) EXPECT_TRUE(move_has_landing_square(desc, index, WHITE, sq)) << sq;
    // Only the stops between captures count, so the start 16 and the end 26 do not. 21 is merely
    // passed before the first piece, and 0 and 51 are off the board but still get a plain false.
    for (int sq : {26, 16, 21, 0, 51}) EXPECT_FALSE(move_has_landing_square(desc, index, WHITE, sq)) << sq;
}

TEST(LandingSquares, KingGoingStraightOnMayLandAnywhereBehindThePiece) {
    // The king takes 37 and 23 along one diagonal: after 37 it may be said to
    // land on 32 or 28 (the empty squares before 23), not on 23 or 19.
    const FenPosition f = from_fen("W:WK46:B37,23");
    MoveList list;
    MoveDescriptions desc;
    ASSERT_EQ(generate_moves_described(f.position, f.side, list, desc), 4);  // ends on 19, 14, 10 or 5
    const MoveDescription &d = desc[0];
    ASSERT_EQ(d.captured_count, 2);
    struct Case {
        int square;
        bool fits;
    } cases[] = {{32, true}, {28, true}, {41, false}, {23, false}, {19, false}, {37, false}};
    // The second argument is the 0-based number of the capture. For the first one, 41 is refused
    // because it lies before the piece on 37.
    for (const Case &c : cases) EXPECT_EQ(landing_square_fits(d, 0, WHITE, c.square), c.fits) << c.square;
    EXPECT_TRUE(landing_square_fits(d, 1, WHITE, 19));
    // 14 is also empty behind the piece on 23, but this description is of the move that ends on
    // 19, and the last capture must land on the end square.
    EXPECT_FALSE(landing_square_fits(d, 1, WHITE, 14));
}

TEST(LandingSquares, NonCaptureListsHaveNone) {
    MoveList list;
    MoveDescriptions desc;
    generate_moves_described(start_position(), WHITE, list, desc);
    EXPECT_FALSE(captured_in_move(desc, 0, WHITE, SQUARE_MASK[26]));
    // The first move here is 31-27, so even the square where a plain move ends is not a landing
    // square.
    EXPECT_FALSE(move_has_landing_square(desc, 0, WHITE, 27));
}

}  // namespace
