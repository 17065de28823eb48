/*
 * Draws the board's pictures for one square size into an array indexed by SquareImage. prepare()
 * goes through the values in order, and draw_image() decides what to paint from the range a value
 * lies in. The order of the enumerators is therefore part of the logic: within each group of
 * pieces it must stay black man, black king, white man, white king.
 */
#include "gui/square_images.h"

#include <QPainter>

#include "gui/piece_drawing.h"

namespace {

// The fourth number is the opacity: 120 of 255 lets the square show through.
const QColor LAST_MOVE_TINT(236, 196, 64, 120);
const QColor SELECTED_COLOUR(70, 220, 110);
const QColor DESTINATION_COLOUR(70, 220, 110, 190);
const QColor MUST_CAPTURE_COLOUR(235, 50, 40);

struct PieceKind {
    bool white, king;
};

// The index runs from 0 to 3: 2 and above are white, odd ones are kings, so 1 is a black king and
// 2 a white man.
PieceKind piece_kind(int index_from_black_man) {
    return {index_from_black_man >= 2, index_from_black_man % 2 == 1};
}

int offset(SquareImage which, SquareImage first) { return static_cast<int>(which) - static_cast<int>(first); }

// Both ends belong to the range.
bool in_range(SquareImage which, SquareImage first, SquareImage last) {
    return offset(which, first) >= 0 && offset(last, which) >= 0;
}

// A dark square, tinted or not, with the piece of BLACK_MAN + k on it (k < 0: none).
void draw_dark(QPainter &p, const QRectF &r, bool tint, int k) {
    draw_dark_square(p, r);
    // Laid on before the piece, so that only the square is tinted.
    if (tint) p.fillRect(r, LAST_MOVE_TINT);
    if (k >= 0) draw_piece(p, r, piece_kind(k).white, piece_kind(k).king);
}

void draw_ring(QPainter &p, const QRectF &r, const QColor &colour) {
    const qreal width = qMax(2.0, r.width() / 14.0);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, width));
    p.setBrush(Qt::NoBrush);
    // The pen is centred on the outline, so half its width is added to keep the whole ring inside.
    // On a square 70 wide the pen is 5 and the inset 4.2 + 2.5 = 6.7.
    const qreal inset = r.width() * 0.06 + width / 2;
    p.drawEllipse(r.adjusted(inset, inset, -inset, -inset));
}

void draw_mark(QPainter &p, const QRectF &r, SquareImage which) {
    if (which == SquareImage::SELECTED_MARK) return draw_ring(p, r, SELECTED_COLOUR);
    if (which == SquareImage::MUST_CAPTURE_MARK) return draw_ring(p, r, MUST_CAPTURE_COLOUR);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(DESTINATION_COLOUR);
    const qreal radius = qMax(2.0, r.width() * 0.14);
    p.drawEllipse(r.center(), radius, radius);
}

void draw_image(QPixmap &pixmap, SquareImage which, int size) {
    QPainter p(&pixmap);
    const QRectF r(0, 0, size, size);
    // DARK stands just before BLACK_MAN, so its offset is -1 and no piece is drawn; WHITE_KING
    // gives 3. The tinted values work the same way.
    if (which == SquareImage::LIGHT) draw_light_square(p, r);
    else if (in_range(which, SquareImage::DARK, SquareImage::WHITE_KING))
        draw_dark(p, r, false, offset(which, SquareImage::BLACK_MAN));
    else if (in_range(which, SquareImage::TINTED_DARK, SquareImage::TINTED_WHITE_KING))
        draw_dark(p, r, true, offset(which, SquareImage::TINTED_BLACK_MAN));
    else if (in_range(which, SquareImage::PIECE_BLACK_MAN, SquareImage::PIECE_WHITE_KING)) {
        const PieceKind kind = piece_kind(offset(which, SquareImage::PIECE_BLACK_MAN));
        draw_piece(p, r, kind.white, kind.king);
    } else {
        draw_mark(p, r, which);
    }
}

bool transparent(SquareImage which) { return static_cast<int>(which) >= static_cast<int>(SquareImage::PIECE_BLACK_MAN); }

}  // namespace

void SquareImages::prepare(int square_size) {
    // A size of 0 or less keeps the pictures already drawn.
    if (square_size == size_ || square_size <= 0) return;
    size_ = square_size;
    for (int i = 0; i < static_cast<int>(images_.size()); ++i) {
        const SquareImage which = static_cast<SquareImage>(i);
        images_[i] = QPixmap(square_size, square_size);
        // A new QPixmap starts with undefined contents, and these pictures do not paint the whole
        // square.
        if (transparent(which)) images_[i].fill(Qt::transparent);
        draw_image(images_[i], which, square_size);
    }
}
