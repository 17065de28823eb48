#pragma once
// Paints the whole board: the hundred squares from the prepared pictures,
// the square numbers and the frames of the clicked squares.

#include "board/position.h"
#include "game/click_list.h"

class QPainter;
class SquareImages;

struct BoardPicture {
    Position position;
    ClickList clicks;
    bool inverted = false;
    bool numbers = true;
};

void paint_board(QPainter &p, const SquareImages &images, const BoardPicture &board);
