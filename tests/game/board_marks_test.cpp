// The board's marks: the squares of the last move (a capture with its
// landing squares), the chosen piece and its destinations.

#include <gtest/gtest.h>

#include <initializer_list>

#include "engine_environment.h"
#include "game/board_marks.h"

namespace {

// A set of square numbers 1..50.
SquareSet squares(std::initializer_list<int> numbers) {
    SquareSet set = 0;
    for (int n : numbers) set |= SquareSet{1} << (n - 1);
    return set;
}

struct PathCase {
    const char *fen, *move;
    SquareSet expected;
};

TEST(BoardMarks, TheLastMoveCoversOriginLandingSquaresAndDestination) {
    const PathCase cases[] = {
        {"W:W31,32,33:B18,19,20", "32-28", squares({32, 28})},
        {"W:W32:B27,17", "32x12", squares({32, 21, 12})},  // two jumps: the landing square between
        {"B:W40:B35", "35x44", squares({35, 44})},
        {"W:WK46:B41,32,23", "46x19", squares({46, 37, 28, 19})},  // a king stops behind each piece
    };
    for (const PathCase &k : cases) {
        int side = WHITE;
        const Position before = position_of(k.fen, &side);
        const Move move = find_move(before, side, k.move);
        EXPECT_EQ(move_path_squares(before, side, move), k.expected) << k.fen << " " << k.move;
    }
    int side = WHITE;
    const Position p = position_of("W:W32:B27,17", &side);
    EXPECT_EQ(move_path_squares(p, side, p), 0u);  // no move leads to the same position
}

struct ClickCase {
    const char *fen;
    std::initializer_list<int> clicks;
    int selected;  // square number, 0 for none
    SquareSet destinations;
};

TEST(BoardMarks, AChosenPieceShowsWhereItMayGo) {
    const ClickCase cases[] = {
        {"W:W31,32,33:B18,19,20", {32}, 32, squares({27, 28})},
        {"W:W31,32,33:B18,19,20", {28}, 0, 0},  // an empty square chooses nothing
        {"W:W31,32,33:B18,19,20", {19}, 0, 0},  // nor does the opponent's piece
        // Two captures of two pieces from 28 (28x19 takes one only); a
        // click on the taken piece 11 leaves one of them.
        {"W:W28:B23,22,12,11", {28}, 28, squares({6, 8})},
        {"W:W28:B23,22,12,11", {28, 11}, 28, squares({6})},
    };
    for (const ClickCase &k : cases) {
        int side = WHITE;
        const Position p = position_of(k.fen, &side);
        ClickList clicks;
        for (int n : k.clicks) add_click(clicks, n - 1);
        const BoardMarks m = click_marks(p, side, clicks);
        EXPECT_EQ(m.selected, k.selected - 1) << k.fen;
        EXPECT_EQ(m.destinations, k.destinations) << k.fen;
        EXPECT_EQ(m.must_capture, 0u);
    }
}

TEST(BoardMarks, ARefusedClickMarksThePiecesThatMustCapture) {
    int side = WHITE;
    const Position p = position_of("W:W32,37,38:B27,31", &side);
    ClickList clicks;
    clicks.refused = 37;  // square 38 was clicked
    EXPECT_EQ(click_marks(p, side, clicks).must_capture, squares({32, 37}));
}

}  // namespace
