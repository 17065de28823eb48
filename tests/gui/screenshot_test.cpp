// Screenshots of the main window and the board, written into the build
// folder for review, and checked where a fault would show: the colours under
// square centres (pieces, inversion) and the size of the board.

#include <QImage>
#include <QTest>

#include "app/settings_store.h"
#include "game/board_geometry.h"
#include "game/commands.h"
#include "gui/screenshot.h"
#include "desktop_fixture.h"

namespace {

const std::string OUT = TW_TEST_OUTPUT;

QImage board_image() { return fixture().desktop->window().board().grab().toImage(); }

// Lightness of the pixel a little below the centre of square number 1..50
// (the centre of a king is its crown).
int lightness_at(const QImage &board, int number) {
    const QPoint at = fixture().square_centre(number) + QPoint(0, fixture().desktop->window().board().square_size() / 3);
    return board.pixelColor(at).lightness();
}

}  // namespace

class ScreenshotTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { fixture().reset(); }
    void cleanup() {
        app_settings().invert_board = 0;
        app_settings().square_numbers = 1;
        fixture().desktop->window().board().set_square_size(44);
        if (fixture().c().gui_mode == SETUP_MODE) run_command(fixture().c(), CMD_SETUP_MODE);
    }

    void start_position() {
        QVERIFY(save_window_picture(*fixture().desktop, OUT + "/screenshot_start.png"));
        const QImage board = board_image();
        QCOMPARE(board.size(), QSize(440, 440));
        QVERIFY(lightness_at(board, 1) < 90);    // a black man
        QVERIFY(lightness_at(board, 50) > 170);  // a white man
        QVERIFY(QImage(QString::fromStdString(OUT + "/screenshot_start.png")).width() > 440);
    }

    void middle_game_with_square_numbers() {
        fixture().paste("W:W27,28,32,33,37,38,K45,47:B12,13,16,18,19,22,K24,26");
        QVERIFY(save_window_picture(*fixture().desktop, OUT + "/screenshot_middle_game.png"));
        const QImage board = board_image();
        QVERIFY(lightness_at(board, 24) < 90);   // the black king
        QVERIFY(lightness_at(board, 45) > 170);  // the white king
        // The number sits in the lower right corner of an empty square in white.
        const int s = 44;
        const ScreenSquare at = square_on_screen(29, false);  // square 30, empty
        int white_pixels = 0;
        for (int y = at.row * s + s - 14; y < at.row * s + s; ++y)
            for (int x = at.column * s + s - 16; x < at.column * s + s; ++x) white_pixels += board.pixelColor(x, y).lightness() > 200;
        QVERIFY(white_pixels > 5);
    }

    void inverted_board() {
        app_settings().invert_board = 1;
        QVERIFY(save_window_picture(*fixture().desktop, OUT + "/screenshot_inverted.png"));
        const QImage board = board_image();
        // Square 1 (a black man) now lies in the bottom row.
        QVERIFY(fixture().square_centre(1).y() > 9 * 44);
        QVERIFY(lightness_at(board, 1) < 90);
        QVERIFY(board.pixelColor(44 * 8 + 22, 44 * 9 + 30).lightness() < 90);
    }

    void setup_mode() {
        fixture().desktop->command(CMD_CLEAR_BOARD);
        fixture().left_click(48);
        fixture().right_click(3);
        fixture().right_click(28);
        QVERIFY(save_window_picture(*fixture().desktop, OUT + "/screenshot_setup_mode.png"));
        const QImage board = board_image();
        QVERIFY(lightness_at(board, 48) < 90);
        QVERIFY(lightness_at(board, 28) > 170);
    }

    void two_square_sizes_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("20") << 20;
        QTest::newRow("120") << 120;
    }
    void two_square_sizes() {
        QFETCH(int, size);
        fixture().desktop->window().board().set_square_size(size);
        fixture().desktop->fit_frame_to_board();
        const std::string file = OUT + "/screenshot_square_" + std::to_string(size) + ".png";
        QVERIFY(save_window_picture(*fixture().desktop, file));
        const QImage board = board_image();
        QCOMPARE(board.size(), QSize(10 * size, 10 * size));
        QVERIFY(lightness_at(board, 1) < 90);
        QVERIFY(lightness_at(board, 50) > 170);
    }
};

int run_screenshot_tests(int argc, char **argv) {
    ScreenshotTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "screenshot_test.moc"
