/*
 * Draws a BoardPicture in layers from back to front: squares with their pieces, numbers, marks,
 * click frames and last the dragged piece. Playing squares have the indexes 0 to 49, which
 * square_on_screen() turns into a row and column for the normal or the inverted board.
 */
#include "gui/board_painter.h"

#include <QFont>
#include <QPainter>

#include "game/board_geometry.h"
#include "gui/square_images.h"

namespace {

// The colour bitboards decide whether a square holds a piece; the kings bit only chooses its
// picture.
SquareImage image_of(const Position &p, int index) {
    const Bitboard bit = SQUARE_MASK[index];
    const bool king = p.kings & bit;
    if (p.black & bit) return king ? SquareImage::BLACK_KING : SquareImage::BLACK_MAN;
    if (p.white & bit) return king ? SquareImage::WHITE_KING : SquareImage::WHITE_MAN;
    return SquareImage::DARK;
}

QFont number_font(int square_size) {
    QFont font("Times New Roman");
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(-number_font_height(square_size));
    return font;
}

void paint_squares(QPainter &p, const SquareImages &images, const BoardPicture &board) {
    const int s = images.square_size();
    for (int row = 0; row < BOARD_SQUARES; ++row)
        for (int column = 0; column < BOARD_SQUARES; ++column)
            if ((row + column) % 2 == 0) p.drawPixmap(column * s, row * s, images.image(SquareImage::LIGHT));
    for (int index = 0; index < 50; ++index) {
        const ScreenSquare at = square_on_screen(index, board.inverted);
        // The dragged piece's own square is drawn empty, since the piece is painted later at
        // drag_at. The tint comes after this choice, so that square can still show as part of the
        // last move.
        SquareImage which = index == board.dragged ? SquareImage::DARK : image_of(board.position, index);
        if (has_square(board.marks.last_move, index)) which = tinted(which);
        p.drawPixmap(at.column * s, at.row * s, images.image(which));
    }
}

void paint_mark(QPainter &p, const SquareImages &images, const BoardPicture &board, int index, SquareImage mark) {
    const int s = images.square_size();
    const ScreenSquare at = square_on_screen(index, board.inverted);
    p.drawPixmap(at.column * s, at.row * s, images.image(mark));
}

void paint_marks(QPainter &p, const SquareImages &images, const BoardPicture &board) {
    const BoardMarks &m = board.marks;
    for (int index = 0; index < 50; ++index) {
        if (has_square(m.must_capture, index)) paint_mark(p, images, board, index, SquareImage::MUST_CAPTURE_MARK);
        if (has_square(m.destinations, index)) paint_mark(p, images, board, index, SquareImage::DESTINATION_MARK);
    }
    // During a drag the selected square looks empty, so its mark is left out.
    if (m.selected >= 0 && m.selected != board.dragged)
        paint_mark(p, images, board, m.selected, SquareImage::SELECTED_MARK);
}

void paint_dragged_piece(QPainter &p, const SquareImages &images, const BoardPicture &board) {
    if (board.dragged < 0) return;
    const SquareImage on_square = image_of(board.position, board.dragged);
    if (on_square == SquareImage::DARK) return;
    const int s = images.square_size();
    // drag_at is the centre of the piece, but drawPixmap() wants the top left corner: with 44
    // pixel squares, 22 is taken off both ways.
    p.drawPixmap(board.drag_at - QPoint(s / 2, s / 2), images.image(piece_alone(on_square)));
}

void paint_numbers(QPainter &p, int s, bool inverted) {
    const int h = number_font_height(s);
    p.setFont(number_font(s));
    p.setPen(Qt::white);
    for (int index = 0; index < 50; ++index) {
        const ScreenSquare at = square_on_screen(index, inverted);
        // The font height h is negative, so the text starts above the square's bottom edge: with s
        // = 44 and h = -12, row 0 gives 44 - 12 - 2 = 30.
        const int top = (at.row + 1) * s + h - 2;
        const QRect text(at.column * s, top, s - 1, s);
        p.drawText(text, Qt::AlignRight | Qt::AlignTop, QString::number(index + 1));
    }
}

void paint_click_frames(QPainter &p, int s, const BoardPicture &board) {
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < board.clicks.count; ++i) {
        const ScreenSquare at = square_on_screen(board.clicks.squares[i], board.inverted);
        // A one pixel pen draws a rectangle one pixel larger than its size, so s - 1 fills the
        // square exactly; the second one, inset by one, makes the frame two pixels thick.
        const QRect r(at.column * s, at.row * s, s - 1, s - 1);
        p.drawRect(r);
        p.drawRect(r.adjusted(1, 1, -1, -1));
    }
}

}  // namespace

void paint_board(QPainter &p, const SquareImages &images, const BoardPicture &board) {
    const int s = images.square_size();
    paint_squares(p, images, board);
    // The clip cuts off a piece dragged past the board's edge; restore() also undoes the font, pen
    // and brush set on the way.
    p.save();
    p.setClipRect(0, 0, BOARD_SQUARES * s, BOARD_SQUARES * s);
    if (board.numbers) paint_numbers(p, s, board.inverted);
    paint_marks(p, images, board);
    paint_click_frames(p, s, board);
    paint_dragged_piece(p, images, board);
    p.restore();
}
