#pragma once
// Where the fifty squares lie on the board window, and the window's sizing
// rules: its client area is always ten squares wide and high.

inline constexpr int BOARD_SQUARES = 10;

struct ScreenSquare {
    int column, row;  // 0..9 from the left and the top
};

// The screen column and row of square index 0..49.
ScreenSquare square_on_screen(int index, bool inverted);
// The square index under a client point, or -1 for a light square or a
// point outside the board.
int square_at(int x, int y, int square_size, bool inverted);
// The square size after the client area was resized to width x height.
int square_size_for_client(int width, int height, int square_size);
// The height of the square numbers' font (negative: character pixels).
int number_font_height(int square_size);

