#pragma once
// Vector drawings of the squares and pieces, scaled to any rectangle.

#include <QRectF>

class QPainter;

void draw_light_square(QPainter &p, const QRectF &r);
void draw_dark_square(QPainter &p, const QRectF &r);
// A man or a king of one colour, centred in the square `r`.
void draw_piece(QPainter &p, const QRectF &r, bool white, bool king);
