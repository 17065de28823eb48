#pragma once
// Paints the whole board: the hundred squares from the prepared pictures
// (the last move's squares tinted), the square numbers, the marks of the
// chosen piece, its destinations and the pieces that must capture, the
// frames of the clicked squares and a piece being dragged.

#include <QPoint>

#include "board/position.h"
#include "game/board_marks.h"
#include "game/click_list.h"

class QPainter;
class SquareImages;

struct BoardPicture {
    Position position;
    ClickList clicks;
    bool inverted = false;
    bool numbers = true;
    BoardMarks marks;
    int dragged = -1;  // the square index whose piece follows the mouse, -1 for none
    QPoint drag_at;    // where the dragged piece's centre is
};

void paint_board(QPainter &p, const SquareImages &images, const BoardPicture &board);
