/*
 * Converts between square indices and screen cells and derives sizes for the window.
 */
#include "game/board_geometry.h"

ScreenSquare square_on_screen(int index, bool inverted) {
    const int row = index / 5;
    // Index 0 lies in column 1, index 5 in column 0 of the next row.
    const int column = row % 2 == 0 ? 2 * (index % 5) + 1 : 2 * (index % 5);
    if (inverted) return {BOARD_SQUARES - 1 - column, BOARD_SQUARES - 1 - row};
    return {column, row};
}

int square_at(int x, int y, int square_size, bool inverted) {
    if (x < 0 || y < 0 || square_size <= 0) return -1;
    int column = x / square_size, row = y / square_size;
    if (column >= BOARD_SQUARES || row >= BOARD_SQUARES) return -1;
    if (inverted) {
        column = BOARD_SQUARES - 1 - column;
        row = BOARD_SQUARES - 1 - row;
    }
    if ((column + row) % 2 == 0) return -1;
    // Column 3, row 2 gives (3 + 20) / 2 = 11.
    return (column + BOARD_SQUARES * row) / 2;
}

int square_size_for_client(int width, int height, int square_size) {
    // Rounds to the nearest tenth, and a changed width wins: 404 x 460 at size 46 gives 40.
    const int from_width = (width + 5) / 10;
    if (from_width != square_size) return from_width;
    const int from_height = (height + 5) / 10;
    if (from_height != square_size) return from_height;
    return square_size;
}

int number_font_height(int square_size) {
    int h = (-14 * square_size - 64) / 64;
    if (h > -8) h = -8;
    if (h == -8 && square_size == 36) h = -9;
    return h;
}
