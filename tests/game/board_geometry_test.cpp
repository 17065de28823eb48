// Where squares lie on the board window, its resizing rule and the size of
// the square numbers.

#include <gtest/gtest.h>

#include "game/board_geometry.h"

namespace {

struct PointCase {
    int x, y;
    bool inverted;
    int square;  // index, -1 for none
};

TEST(BoardGeometry, PointsFallOnTheRightSquare) {
    const PointCase cases[] = {
        {44, 0, false, 0},      // square 1: second square of the top row
        {0, 0, false, -1},      // a light square
        {439, 439, false, -1},  // the bottom-right corner is light
        {0, 439, false, 45},    // square 46 at the bottom left
        {396, 0, false, 4},     // square 5
        {44 * 8, 439, true, 0}, // inverted: square 1 at the bottom, ninth column
        {44, 0, true, 49},      // inverted: square 50 second in the top row
        {0, 0, true, -1},       // and the top-left corner stays light
        {440, 10, false, -1},   // beyond the board
        {-1, 10, false, -1},
    };
    for (const PointCase &c : cases)
        EXPECT_EQ(square_at(c.x, c.y, 44, c.inverted), c.square) << c.x << "," << c.y << " inverted " << c.inverted;
}

TEST(BoardGeometry, EverySquareRoundTripsThroughItsScreenPlace) {
    for (bool inverted : {false, true})
        for (int index = 0; index < 50; ++index) {
            const ScreenSquare at = square_on_screen(index, inverted);
            EXPECT_EQ(square_at(at.column * 30 + 15, at.row * 30 + 15, 30, inverted), index);
        }
}

TEST(BoardGeometry, ResizingPicksTheSquareSizeFromWidthThenHeight) {
    EXPECT_EQ(square_size_for_client(447, 447, 44), 45);
    EXPECT_EQ(square_size_for_client(444, 444, 45), 44);
    EXPECT_EQ(square_size_for_client(444, 444, 44), 44);
    EXPECT_EQ(square_size_for_client(440, 600, 44), 60);  // only the height was dragged
    EXPECT_EQ(square_size_for_client(300, 600, 44), 30);  // the width wins
}

TEST(BoardGeometry, SquareNumberFontHeight) {
    const struct {
        int square_size, height;
    } cases[] = {{36, -9}, {30, -8}, {44, -10}, {20, -8}, {100, -22}, {120, -27}};
    for (const auto &c : cases) EXPECT_EQ(number_font_height(c.square_size), c.height) << c.square_size;
}

}  // namespace
