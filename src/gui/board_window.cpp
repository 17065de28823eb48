/*
 * Holds the board picture and changes it from three sides: show_board() brings a new position, the
 * mouse handlers pass clicks to the controller and drag a piece, and a timer slides the last move.
 * Dragging and sliding share picture_.dragged and drag_at, so the mouse handlers check animating()
 * before they touch them. The square size lives in images_, and the client size follows from it.
 */
#include "gui/board_window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "app/settings_store.h"
#include "game/board_clicks.h"
#include "game/board_geometry.h"
#include "game/board_marks.h"
#include "game/controller.h"

namespace {

constexpr int ANIMATION_TICK_MS = 15;

}  // namespace

BoardWindow::BoardWindow(Controller &c, QWidget *parent) : QWidget(parent), c_(c) {
    animation_timer_.setInterval(ANIMATION_TICK_MS);
    connect(&animation_timer_, &QTimer::timeout, this, [this] { step_animation(); });
    // Qt does not clear the background then, so paintEvent() must cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // Must come before resize(), as sizeHint() multiplies the prepared square size.
    images_.prepare(app_settings().square_size > 0 ? app_settings().square_size : 44);
    picture_.position = c.current_position;
    resize(sizeHint());
}

void BoardWindow::show_board(const Position &p, const ClickList &clicks) {
    // The old position is kept to tell whether the board changed; the marks are filled in before
    // the slide starts because it takes its path from them.
    const Position shown = picture_.position;
    picture_.position = p;
    picture_.clicks = clicks;
    picture_.marks = board_marks(c_);
    if (!(shown == p)) start_animation(shown);
    update();
}

QPoint BoardWindow::square_centre(int index) const {
    const int s = square_size();
    const ScreenSquare at = square_on_screen(index, app_settings().invert_board == 1);
    return QPoint(at.column * s + s / 2, at.row * s + s / 2);
}

void BoardWindow::start_animation(const Position &shown) {
    const bool dropped = dropped_;
    // Cleared at once, so a drop suppresses the slide for one change of position only.
    dropped_ = false;
    const GameHistory &h = c_.history;
    const std::vector<int> &path = picture_.marks.last_move_path;
    // Only a single step forward slides: with history_pos at 5, entry 3 must be the position shown
    // before. Otherwise the new position simply appears.
    const bool next_move = h.history_pos >= 2 && h.entries[h.history_pos - 2].position == shown;
    if (!app_settings3().animate_moves || dropped || !next_move || path.size() < 2) {
        if (animating()) {
            animation_timer_.stop();
            picture_.dragged = -1;
        }
        return;
    }
    animation_path_ = path;
    animation_clock_.start();
    animation_timer_.start();
    // The first step is taken now, or the piece could be painted on its target square before it
    // sets off.
    step_animation();
}

bool BoardWindow::step_animation() {
    if (!animating()) return false;
    const int steps = static_cast<int>(animation_path_.size()) - 1;
    // done counts path steps: with three squares and 140 ms a step, 210 ms give 1.5, half way from
    // the second square to the third; at 280 ms the slide ends.
    const double done = static_cast<double>(animation_clock_.elapsed()) / animation_step_ms_;
    if (done >= steps) {
        animation_timer_.stop();
        picture_.dragged = -1;
        update();
        return false;
    }
    const int k = static_cast<int>(done);
    const QPointF from = square_centre(animation_path_[k]), to = square_centre(animation_path_[k + 1]);
    // The position already has the piece on its last square, so that is the square to draw empty.
    picture_.dragged = animation_path_.back();
    picture_.drag_at = (from + (to - from) * (done - k)).toPoint();
    update();
    return true;
}

void BoardWindow::set_square_size(int square_size) {
    if (square_size < 1) return;
    images_.prepare(square_size);
    app_settings().square_size = square_size;
    fit_window();
    update();
}

QSize BoardWindow::sizeHint() const { return QSize(BOARD_SQUARES * square_size(), BOARD_SQUARES * square_size()); }

void BoardWindow::paint_into(QPainter &p) {
    picture_.inverted = app_settings().invert_board == 1;
    picture_.numbers = app_settings().square_numbers != 0;
    paint_board(p, images_, picture_);
}

void BoardWindow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    paint_into(p);
}

int BoardWindow::square_under(QMouseEvent *e) const {
    const QPoint at = e->position().toPoint();
    return square_at(at.x(), at.y(), square_size(), app_settings().invert_board == 1);
}

void BoardWindow::click(QMouseEvent *e) {
    const int square = square_under(e);
    if (e->button() == Qt::LeftButton) {
        // Remembered for mouseMoveEvent(), which starts a drag only if this square is also the
        // selected one.
        pressed_ = square;
        pressed_at_ = e->position().toPoint();
        if (board_takes_clicks(c_)) setFocus(Qt::MouseFocusReason);
        board_left_click(c_, square);
    } else if (e->button() == Qt::RightButton) {
        board_right_click(c_, square);
    }
}

void BoardWindow::mousePressEvent(QMouseEvent *e) { click(e); }

// The chosen piece follows the mouse once it moved a little with the button down.
void BoardWindow::mouseMoveEvent(QMouseEvent *e) {
    if (!(e->buttons() & Qt::LeftButton) || pressed_ < 0 || picture_.marks.selected != pressed_ || animating()) return;
    const QPoint at = e->position().toPoint();
    if (picture_.dragged < 0 && (at - pressed_at_).manhattanLength() < QApplication::startDragDistance()) return;
    picture_.dragged = pressed_;
    picture_.drag_at = at;
    update();
}

void BoardWindow::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    const bool dropped = picture_.dragged >= 0 && !animating();
    const int from = pressed_;
    pressed_ = -1;
    if (!dropped) return;
    picture_.dragged = -1;
    const int square = square_under(e);
    if (square >= 0 && square != from) {
        // Keeps a move made by this drop from sliding as well; reset afterwards in case the click
        // made no move.
        dropped_ = true;
        board_left_click(c_, square);
        dropped_ = false;
    }
    update();
}

// A second click in quick succession is a click like any other.
void BoardWindow::mouseDoubleClickEvent(QMouseEvent *e) { click(e); }

void BoardWindow::resizeEvent(QResizeEvent *) {
    const int s = square_size_for_client(width(), height(), square_size());
    if (s != square_size() && s > 0) {
        images_.prepare(s);
        app_settings().square_size = s;
        update();
    }
    // This may resize the widget and so bring another resizeEvent(); fit_window() does nothing
    // once the size is exact, which ends the chain.
    fit_window();
}

void BoardWindow::fit_window() {
    const QSize client(BOARD_SQUARES * square_size(), BOARD_SQUARES * square_size());
    if (size() == client) return;
    QWidget *frame = parentWidget();
    // The frame's allowance is known once it has laid the board out.
    if (frame && frame->inherits("QMdiSubWindow") && frame->isVisible()) {
        // The frame keeps its allowance: 450 x 470 around 440 x 440 becomes 510 x 530 around 500 x
        // 500.
        frame->resize(frame->size() - size() + client);
        return;
    }
    resize(client);
    if (frame) frame->adjustSize();
}
