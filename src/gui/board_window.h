#pragma once
// The board window: shows the controller's position with its marks and turns
// mouse clicks into the controller's board clicks. A chosen piece may also be
// dragged: the drop is one more click on the square it lands on. With the
// animation switched on, a move that leads from the position shown to the
// next slides along its path (the squares it lands on) for a moment. Its client area is always ten squares
// wide and high; resizing it changes the square size, which is stored in
// the settings.

#include <vector>

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "gui/board_painter.h"
#include "gui/square_images.h"

struct Controller;

class BoardWindow : public QWidget {
public:
    explicit BoardWindow(Controller &c, QWidget *parent = nullptr);

    void show_board(const Position &p, const ClickList &clicks);
    const BoardPicture &picture() const { return picture_; }
    int square_size() const { return images_.square_size(); }
    // Prepares the pictures for a square size, stores it and fits the window.
    void set_square_size(int square_size);
    // Paints the board into an image (benchmarks and screenshots).
    void paint_into(QPainter &p);
    // Moves the sliding piece to where it is now; false once it has arrived.
    bool step_animation();
    bool animating() const { return animation_timer_.isActive(); }
    // The time a sliding piece takes for one square or jump of its path.
    void set_animation_step_ms(int ms) { animation_step_ms_ = ms > 0 ? ms : 1; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void click(QMouseEvent *e);
    int square_under(QMouseEvent *e) const;
    // Resizes the window around the client area to exactly ten squares.
    void fit_window();
    // Starts the slide of the last move when it leads from `shown` to the position now shown.
    void start_animation(const Position &shown);
    QPoint square_centre(int index) const;
    Controller &c_;
    SquareImages images_;
    BoardPicture picture_;
    int pressed_ = -1;  // the square the left button went down on
    QPoint pressed_at_;
    bool dropped_ = false;  // the move about to be shown was dragged: no slide
    std::vector<int> animation_path_;
    int animation_step_ms_ = 140;
    QElapsedTimer animation_clock_;
    QTimer animation_timer_;
};
