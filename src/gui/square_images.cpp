#include "gui/square_images.h"

#include <QPainter>

#include "gui/piece_drawing.h"

namespace {

QPixmap draw_image(SquareImage which, int size) {
    QPixmap pixmap(size, size);
    QPainter p(&pixmap);
    const QRectF r(0, 0, size, size);
    if (which == SquareImage::LIGHT) {
        draw_light_square(p, r);
        return pixmap;
    }
    draw_dark_square(p, r);
    switch (which) {
    case SquareImage::BLACK_MAN: draw_piece(p, r, false, false); break;
    case SquareImage::BLACK_KING: draw_piece(p, r, false, true); break;
    case SquareImage::WHITE_MAN: draw_piece(p, r, true, false); break;
    case SquareImage::WHITE_KING: draw_piece(p, r, true, true); break;
    default: break;
    }
    return pixmap;
}

}  // namespace

void SquareImages::prepare(int square_size) {
    if (square_size == size_ || square_size <= 0) return;
    size_ = square_size;
    for (int i = 0; i < static_cast<int>(images_.size()); ++i)
        images_[i] = draw_image(static_cast<SquareImage>(i), square_size);
}
