/*
 * Paints squares and pieces with gradients and vector shapes measured as fractions of the given
 * rectangle, so the same rules serve every size. A piece is one disc, or for a king two
 * overlapping discs and a crown, painted from back to front. The helpers change the painter's pen
 * and brush freely, because draw_piece() saves and restores its state around them.
 */
#include "gui/piece_drawing.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

struct PieceColours {
    QColor light, body, dark, rim;
};

PieceColours colours(bool white) {
    if (white) return {QColor(255, 252, 240), QColor(236, 226, 204), QColor(178, 160, 130), QColor(120, 100, 72)};
    return {QColor(110, 104, 100), QColor(52, 46, 44), QColor(22, 18, 17), QColor(8, 6, 6)};
}

// One disc of a piece, lit from the upper left.
void draw_disc(QPainter &p, const QRectF &disc, const PieceColours &c) {
    // The highlight lies 0.15 across and 0.2 down from the disc's centre, a distance of 0.25 of
    // the width. Adding the disc's radius of 0.5 gives 0.75, so the dark stop falls on the
    // farthest point of the edge.
    QRadialGradient g(disc.left() + disc.width() * 0.35, disc.top() + disc.height() * 0.3, disc.width() * 0.75);
    g.setColorAt(0.0, c.light);
    g.setColorAt(0.55, c.body);
    g.setColorAt(1.0, c.dark);
    p.setBrush(g);
    // The outline grows with the disc but never gets thinner than 1: a disc 80 wide has a rim of
    // 2, one 30 wide a rim of 1.
    p.setPen(QPen(c.rim, qMax(1.0, disc.width() / 40.0)));
    p.drawEllipse(disc);
    // The groove a little inside the edge.
    const qreal inset = disc.width() * 0.17;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c.dark, qMax(1.0, disc.width() / 28.0)));
    p.drawEllipse(disc.adjusted(inset, inset, -inset, -inset));
}

// A five-pointed crown over the top disc of a king.
void draw_crown(QPainter &p, const QRectF &disc) {
    // Heights are fractions of the width too, so the disc is taken to be square.
    const qreal w = disc.width(), x = disc.left(), y = disc.top();
    QPainterPath crown;
    crown.moveTo(x + w * 0.24, y + w * 0.66);
    crown.lineTo(x + w * 0.20, y + w * 0.32);
    crown.lineTo(x + w * 0.36, y + w * 0.50);
    crown.lineTo(x + w * 0.50, y + w * 0.24);
    crown.lineTo(x + w * 0.64, y + w * 0.50);
    crown.lineTo(x + w * 0.80, y + w * 0.32);
    crown.lineTo(x + w * 0.76, y + w * 0.66);
    crown.closeSubpath();
    QLinearGradient g(x, y + w * 0.24, x, y + w * 0.66);
    g.setColorAt(0.0, QColor(255, 226, 120));
    g.setColorAt(1.0, QColor(196, 140, 30));
    p.setBrush(g);
    p.setPen(QPen(QColor(110, 70, 10), qMax(1.0, w / 45.0)));
    p.drawPath(crown);
}

}  // namespace

void draw_light_square(QPainter &p, const QRectF &r) {
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0.0, QColor(246, 230, 196));
    g.setColorAt(1.0, QColor(232, 211, 170));
    p.fillRect(r, g);
}

void draw_dark_square(QPainter &p, const QRectF &r) {
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0.0, QColor(128, 84, 50));
    g.setColorAt(1.0, QColor(104, 66, 38));
    p.fillRect(r, g);
}

void draw_piece(QPainter &p, const QRectF &r, bool white, bool king) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const PieceColours c = colours(white);
    const qreal margin = r.width() * 0.09;
    QRectF disc = r.adjusted(margin, margin, -margin, -margin);
    if (king) {
        // Two stacked discs: the lower one shows as a rim below the top one.
        const qreal lift = r.width() * 0.07;
        // On a square 100 wide the lift is 7: the lower disc moves down 3.5 and the top one up
        // 3.5, which keeps the pair centred. The lower one must be painted first.
        draw_disc(p, disc.translated(0, lift * 0.5), c);
        disc.translate(0, -lift * 0.5);
    }
    draw_disc(p, disc, c);
    // The disc has been moved up by now, so the crown sits on the top one.
    if (king) draw_crown(p, disc);
    p.restore();
}
