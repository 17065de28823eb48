#pragma once
// The board window: shows the controller's position with its marks and turns
// mouse clicks into the controller's board clicks. A chosen piece may also be
// dragged: the drop is one more click on the square it lands on. Its client area is always ten squares
// wide and high; resizing it changes the square size, which is stored in
// the settings.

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
    Controller &c_;
    SquareImages images_;
    BoardPicture picture_;
    int pressed_ = -1;  // the square the left button went down on
    QPoint pressed_at_;
};
