/*
 * Paints the score curve and turns clicks on it into history entries. Each paint and each click
 * builds a fresh EvaluationGraph from the controller's scores and history, so the hit test works
 * on the same layout as the picture. The free functions draw one layer each, and paintEvent sets
 * their order from back to front. The view keeps only a reference to the controller, which must
 * outlive it.
 */
#include "gui/evaluation_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "game/controller.h"
#include "gui/info_text.h"

namespace {

// The bottom gap comes on top of one line of text, see graph(): the move numbers start 3 pixels
// under the axis, which leaves 3 of the 6 below them.
constexpr int MARGIN_LEFT = 34, MARGIN_RIGHT = 10, MARGIN_TOP = 10, MARGIN_BOTTOM_GAP = 6;

const QColor BACKGROUND(252, 252, 248);
const QColor GRID(222, 222, 214);
const QColor LINE(40, 70, 140);
const QColor WHITE_AHEAD(236, 240, 250);
const QColor BLACK_AHEAD(232, 232, 232);
const QColor CURRENT(MARK_RED, MARK_GREEN, MARK_BLUE);

// The two halves are filled first, since a later fill would cover the grid, the zero line and the
// border.
void draw_frame(QPainter &p, const GraphArea &a) {
    const QRectF upper(a.left, a.top, a.width, a.height / 2), lower(a.left, a.top + a.height / 2, a.width, a.height / 2);
    p.fillRect(upper, WHITE_AHEAD);
    p.fillRect(lower, BLACK_AHEAD);
    p.setPen(QPen(GRID, 1));
    for (int score : {-GRAPH_LIMIT / 2, GRAPH_LIMIT / 2}) {
        const double y = score_y(a, score);
        p.drawLine(QPointF(a.left, y), QPointF(a.left + a.width, y));
    }
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawLine(QPointF(a.left, score_y(a, 0)), QPointF(a.left + a.width, score_y(a, 0)));
    p.drawRect(QRectF(a.left, a.top, a.width, a.height));
}

// Scores in men beside the axis: +4 at the top is four men for White.
void draw_labels(QPainter &p, const GraphArea &a) {
    p.setPen(Qt::black);
    const QFontMetrics m(p.font());
    for (int score : {GRAPH_LIMIT, GRAPH_LIMIT / 2, 0, -GRAPH_LIMIT / 2, -GRAPH_LIMIT}) {
        // Whole men by integer division: 400 gives "+4", 200 "+2" and 0 plain "0"; a negative
        // number brings its own sign.
        const QString text = (score > 0 ? "+" : "") + QString::number(score / 100);
        const double y = score_y(a, score);
        p.drawText(QRectF(0, y - m.height() / 2.0, a.left - 4, m.height()), Qt::AlignRight | Qt::AlignVCenter, text);
    }
}

// Move numbers under the axis, centred on their entries.
void draw_move_numbers(QPainter &p, const EvaluationGraph &g) {
    const QFontMetrics m(p.font());
    const double bottom = g.area.top + g.area.height;
    p.setPen(Qt::black);
    for (const AxisTick &t : move_ticks(g, m.horizontalAdvance("000") + 6)) {
        p.drawLine(QPointF(t.x, bottom), QPointF(t.x, bottom + 3));
        const QRectF box(t.x - 30, bottom + 3, 60, m.height());
        p.drawText(box, Qt::AlignHCenter | Qt::AlignTop, QString::number(t.move_number));
    }
}

// The place comes from the entry number and not from a point, so the line is drawn even if the
// current entry has no point.
void draw_current(QPainter &p, const EvaluationGraph &g) {
    const double x = entry_x(g, g.current);
    p.setPen(QPen(CURRENT, 1, Qt::DashLine));
    p.drawLine(QPointF(x, g.area.top), QPointF(x, g.area.top + g.area.height));
}

void draw_line(QPainter &p, const EvaluationGraph &g) {
    // One point makes no line, and with none points[0] below would not exist.
    if (g.points.size() < 2) return;
    QPainterPath path(QPointF(g.points[0].x, g.points[0].y));
    for (std::size_t i = 1; i < g.points.size(); ++i) path.lineTo(g.points[i].x, g.points[i].y);
    p.setPen(QPen(LINE, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// A win is a triangle pointing off the graph; a draw a hollow ring; a
// clipped score a square; the entry on display is larger and coloured.
void draw_point(QPainter &p, const GraphPoint &pt, bool current) {
    const double r = current ? 5 : 3.5;
    p.setPen(QPen(current ? CURRENT : LINE, 1.2));
    p.setBrush(current ? CURRENT : LINE);
    switch (pt.mark) {
    case GraphMark::WIN: {
        // y grows downwards, so a win for White (score above 0) points up. The current entry has r
        // = 5 and a tip 10 pixels out, as much as MARGIN_TOP leaves above the graph.
        const double tip = pt.score > 0 ? -2 * r : 2 * r;
        const QPointF corners[] = {{pt.x, pt.y + tip}, {pt.x - 1.5 * r, pt.y}, {pt.x + 1.5 * r, pt.y}};
        p.setBrush(current ? CURRENT : QColor(200, 30, 30));
        p.drawPolygon(corners, 3);
        break;
    }
    case GraphMark::DRAW:
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(pt.x, pt.y), r + 1, r + 1);
        break;
    case GraphMark::CLIPPED: p.drawRect(QRectF(pt.x - r, pt.y - r, 2 * r, 2 * r)); break;
    case GraphMark::SCORE: p.drawEllipse(QPointF(pt.x, pt.y), r, r); break;
    }
}

// draw_judged drops NONE before it asks, so a mark that should show needs a case of its own here;
// the default is an invalid colour.
QColor judged_colour(MoveMark m) {
    switch (m) {
    case MoveMark::GOOD: return QColor(30, 160, 60);
    case MoveMark::DUBIOUS: return QColor(230, 190, 0);
    case MoveMark::MISTAKE: return QColor(240, 120, 0);
    case MoveMark::BLUNDER: return QColor(215, 20, 20);
    default: return QColor();
    }
}

// The game report's mark: a larger disc in its colour behind the point.
void draw_judged(QPainter &p, const GraphPoint &pt) {
    if (pt.judged == MoveMark::NONE) return;
    p.setPen(Qt::NoPen);
    p.setBrush(judged_colour(pt.judged));
    // Radius 7 is more than any round or square point takes (at most 6, the ring of a current
    // draw), so a rim of the colour stays visible.
    p.drawEllipse(QPointF(pt.x, pt.y), 7, 7);
}

}  // namespace

EvaluationView::EvaluationView(const Controller &c) : c_(c) {
    setMinimumSize(120, 70);
    setMouseTracking(false);
}

// The sizes are kept at 1 or more, so that a tiny widget never gives a zero or negative area. At
// the hinted width of 446 the graph is 446 - 34 - 10 = 402 wide.
EvaluationGraph EvaluationView::graph() const {
    GraphArea area;
    area.left = MARGIN_LEFT;
    area.top = MARGIN_TOP;
    area.width = std::max(1, width() - MARGIN_LEFT - MARGIN_RIGHT);
    area.height = std::max(1, height() - MARGIN_TOP - MARGIN_BOTTOM_GAP - fontMetrics().height());
    return evaluation_graph(c_.scores, c_.history, area);
}

void EvaluationView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), BACKGROUND);
    const EvaluationGraph g = graph();
    draw_frame(p, g.area);
    draw_labels(p, g.area);
    draw_move_numbers(p, g);
    draw_current(p, g);
    draw_line(p, g);
    // All discs go in a pass of their own before the points; in a single pass a disc could cover
    // the neighbouring point.
    for (const GraphPoint &pt : g.points) draw_judged(p, pt);
    for (const GraphPoint &pt : g.points) draw_point(p, pt, pt.entry == g.current);
}

void EvaluationView::mousePressEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    // Only x counts, so a click above or below a point finds it too. Entries count from 0 here but
    // from 1 in the callback: entry 0 is reported as 1. The callback is tested because calling an
    // empty std::function throws.
    const int entry = point_at(graph(), e->position().x());
    if (entry >= 0 && on_point_clicked) on_point_clicked(entry + 1);
}
