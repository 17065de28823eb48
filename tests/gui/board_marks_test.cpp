// The board's marks seen in its pixels (the last move's tint at two square
// sizes and inverted, the chosen piece and its destinations, the pieces
// that must capture) and moves dragged with the mouse.

#include <initializer_list>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include "app/settings_store.h"
#include "game/board_geometry.h"
#include "game/commands.h"
#include "desktop_fixture.h"

namespace {

QImage board_image() { return fixture().desktop->window().board().grab().toImage(); }

// The colour a little inside the upper left corner of square number 1..50,
// clear of the piece and of the square number.
QColor corner_colour(const QImage &board, int number) {
    const int s = fixture().desktop->window().board().square_size();
    const QPoint at = fixture().square_centre(number) - QPoint(s / 2 - 2, s / 2 - 2);
    return board.pixelColor(at);
}

QColor centre_colour(const QImage &board, int number) { return board.pixelColor(fixture().square_centre(number)); }

SquareSet squares(std::initializer_list<int> numbers) {
    SquareSet set = 0;
    for (int n : numbers) set |= SquareSet{1} << (n - 1);
    return set;
}

void move_mouse_with_button(QWidget *w, QPoint to) {
    QMouseEvent e(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Presses on one square, drags through the middle and lets go on another.
void drag(int from, int to) {
    QWidget *board = &fixture().desktop->window().board();
    const QPoint a = fixture().square_centre(from), b = fixture().square_centre(to);
    QTest::mousePress(board, Qt::LeftButton, Qt::NoModifier, a);
    move_mouse_with_button(board, (a + b) / 2);
    move_mouse_with_button(board, b);
    QTest::mouseRelease(board, Qt::LeftButton, Qt::NoModifier, b);
}

}  // namespace

class BoardMarksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        fixture().reset();
        run_command(fixture().c(), CMD_TWO_PLAYERS);
    }
    void cleanup() {
        app_settings().invert_board = 0;
        fixture().desktop->window().board().set_square_size(44);
    }

    void the_last_move_is_tinted_data() {
        QTest::addColumn<int>("square_size");
        QTest::addColumn<bool>("inverted");
        QTest::newRow("44") << 44 << false;
        QTest::newRow("100") << 100 << false;
        QTest::newRow("44 inverted") << 44 << true;
        QTest::newRow("100 inverted") << 100 << true;
    }
    void the_last_move_is_tinted() {
        QFETCH(int, square_size);
        QFETCH(bool, inverted);
        app_settings().invert_board = inverted ? 1 : 0;
        fixture().desktop->window().board().set_square_size(square_size);
        fixture().paste("1. 32-28 *");
        QCOMPARE(fixture().desktop->window().board().picture().marks.last_move, squares({32, 28}));
        const QImage board = board_image();
        // The emptied origin against an empty square, the moved man against a man.
        QVERIFY(corner_colour(board, 32) != corner_colour(board, 27));
        QVERIFY(corner_colour(board, 28) != corner_colour(board, 33));
        QCOMPARE(corner_colour(board, 27), corner_colour(board, 26));
        // Back at the start no move led to the position: nothing tinted.
        fixture().desktop->command(CMD_BACK_ONE);
        QCOMPARE(corner_colour(board_image(), 32), corner_colour(board_image(), 33));
    }

    void a_capture_tints_its_landing_squares() {
        fixture().paste("W:W32:B27,17");
        fixture().left_click(32);  // the only capture
        QCOMPARE(fixture().desktop->window().board().picture().marks.last_move, squares({32, 21, 12}));
        const QImage board = board_image();
        QVERIFY(corner_colour(board, 21) != corner_colour(board, 23));
    }

    void a_chosen_piece_shows_its_destinations() {
        const QImage before = board_image();
        fixture().left_click(32);
        const BoardMarks &m = fixture().desktop->window().board().picture().marks;
        QCOMPARE(m.selected, 31);
        QCOMPARE(m.destinations, squares({27, 28}));
        const QImage after = board_image();
        QVERIFY(centre_colour(after, 27) != centre_colour(before, 27));
        QVERIFY(centre_colour(after, 28) != centre_colour(before, 28));
        QCOMPARE(centre_colour(after, 29), centre_colour(before, 29));
        // The ring round the chosen man.
        const int s = 44;
        const QPoint ring = fixture().square_centre(32) + QPoint(s / 2 - s / 10, 0);
        QVERIFY(after.pixelColor(ring) != before.pixelColor(ring));
    }

    void a_piece_that_may_not_move_shows_the_ones_that_must_capture() {
        fixture().paste("W:W32,37,38:B27,31");
        const QImage before = board_image();
        fixture().left_click(38);
        QCOMPARE(fixture().c().clicks.count, 0);
        QCOMPARE(fixture().desktop->window().board().picture().marks.must_capture, squares({32, 37}));
        const int s = 44;
        const QImage after = board_image();
        for (int number : {32, 37}) {
            const QPoint ring = fixture().square_centre(number) + QPoint(s / 2 - s / 10, 0);
            QVERIFY(after.pixelColor(ring) != before.pixelColor(ring));
        }
        fixture().left_click(32);  // the capture: the marks go
        QCOMPARE(fixture().desktop->window().board().picture().marks.must_capture, SquareSet{0});
    }

    void a_dragged_piece_moves() {
        Controller &c = fixture().c();
        drag(32, 28);
        QCOMPARE(c.history.history_end, 2);
        QVERIFY(c.current_position == position_of("B:W28,31,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50:"
                                                   "B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20"));
        QCOMPARE(fixture().desktop->window().board().picture().dragged, -1);
        // A drop on a square no move of the piece reaches leaves the game as it was.
        drag(19, 30);
        QCOMPARE(c.history.history_end, 2);
    }

    // With the animation on, the moved man slides from 32 to 28 and then
    // stands on 28; the menu item switches it and shows its state.
    void a_move_slides_when_animated() {
        Desktop &d = *fixture().desktop;
        BoardWindow &board = d.window().board();
        QAction *item = d.window().menu().action(CMD_ANIMATE_MOVES);
        QVERIFY(item && !item->isChecked());
        d.command(CMD_ANIMATE_MOVES);
        QVERIFY(item->isChecked() && app_settings3().animate_moves == 1);
        board.set_animation_step_ms(1500);  // slow enough to be seen on a busy machine
        fixture().left_click(32);
        fixture().left_click(28);
        QVERIFY(board.animating());
        QCOMPARE(board.picture().dragged, 27);
        const QPoint from = fixture().square_centre(32), to = fixture().square_centre(28);
        const QPoint at = board.picture().drag_at;
        QVERIFY(at.x() >= std::min(from.x(), to.x()) && at.x() <= std::max(from.x(), to.x()));
        QVERIFY(at.y() >= to.y() && at.y() <= from.y());
        QTRY_VERIFY_WITH_TIMEOUT(!board.animating(), 5000);
        QCOMPARE(board.picture().dragged, -1);
        board.set_animation_step_ms(140);
        // Stepping back is no move played: nothing slides.
        d.command(CMD_BACK_ONE);
        QVERIFY(!board.animating());
        d.command(CMD_ANIMATE_MOVES);
        QVERIFY(!item->isChecked() && app_settings3().animate_moves == 0);
    }

    void ctrl_z_takes_back_a_move() {
        Desktop &d = *fixture().desktop;
        Controller &c = fixture().c();
        fixture().left_click(32);
        fixture().left_click(28);
        QCOMPARE(c.history.history_end, 2);
        d.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.window()));
        QTest::keyClick(&d.window(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(c.history.history_end, 1);
        QVERIFY(c.current_position == start_position());
        QCOMPARE(fixture().desktop->window().board().picture().marks.last_move, SquareSet{0});
        QAction *item = d.window().menu().action(CMD_TAKE_BACK);
        QVERIFY(item && item->text().startsWith("Take Back Move"));
    }

    void an_ambiguous_drop_asks_for_one_more_click() {
        Controller &c = fixture().c();
        fixture().paste("W:W37:B32,22,21,31,12,13");
        const Position before = c.current_position;
        drag(37, 19);  // two captures end on 19
        QVERIFY(c.current_position == before);
        QCOMPARE(c.clicks.count, 2);
        fixture().left_click(31);
        QVERIFY(c.current_position == position_of("B:W19:B22,32"));
    }
};

int run_board_mark_tests(int argc, char **argv) {
    BoardMarksTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "board_marks_test.moc"
