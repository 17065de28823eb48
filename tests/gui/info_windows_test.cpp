// The information windows and the evaluation graph in the running program:
// texts, colours, closing and showing, the periodic refresh by mode, the
// DamExchange window's shortening, placements kept in the settings, the
// analysis runs' progress and the graph's clicks; screenshots of all windows.

#include <filesystem>

#include <QAction>
#include <QImage>
#include <QMdiArea>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include "app/languages.h"
#include "app/settings_store.h"
#include "board/fen.h"
#include "board/move_text.h"
#include "board/movegen.h"
#include "game/analysis_run.h"
#include "game/commands.h"
#include "game/dxp_texts.h"
#include "gui/analysis_progress_label.h"
#include "gui/evaluation_view.h"
#include "gui/info_sub_window.h"
#include "gui/info_text.h"
#include "gui/screenshot.h"
#include "desktop_fixture.h"

namespace {

// Folder for the screenshots, taken from a macro the build has to define. The tests append names
// such as "/screenshot_all_windows.png", so the slash comes from them.
const std::string OUT = TW_TEST_OUTPUT;

InfoWindows &windows() { return fixture().desktop->window().info(); }
QTextEdit &box(InfoWindows::Index i) { return windows().box(i); }
QString plain(InfoWindows::Index i) { return box(i).toPlainText(); }

// A command without a menu action counts as unchecked, so a negated check passes for a missing
// item too. Pair it with a positive check where the item's presence matters.
bool is_checked(int command) {
    QAction *a = fixture().desktop->window().menu().action(command);
    return a && a->isChecked();
}

// The text of the box drawn in the current move's colour.
QString coloured_text(const QTextEdit &b) {
    // The expected colour is built from the constants in gui/info_text.h, so the check follows a
    // change of the mark's colour.
    const QColor mark(MARK_RED, MARK_GREEN, MARK_BLUE);
    QString out;
    // A fragment is a run of characters sharing one format. Coloured runs are joined without a
    // separator, also across blocks, so two coloured moves would give one longer string and fail
    // an exact comparison.
    for (QTextBlock block = b.document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().foreground().color() == mark) out += it.fragment().text();
    return out;
}

// Plays the first legal move whose text is `text` (two players mode).
bool play(const char *text) {
    // The moves come from the position and side on display, so the text must belong to whoever is
    // to move. The result is false when no legal move has that text.
    Controller &c = fixture().c();
    MoveList moves;
    generate_moves(c.current_position, c.side_to_move, moves);
    for (int i = 0; i < moves.count; ++i) {
        char buffer[96];
        move_notation(c.current_position, moves.moves[i], c.side_to_move, buffer);
        // The match is exact, so "1-7" must be written just as move_notation writes it. The first
        // match decides the result, even when play_user_move refuses it.
        if (std::string(buffer) == text)
            return play_user_move(c, moves.moves[i]);
    }
    return false;
}

// Brings the set of visible windows to the given list; an empty list hides them all. It goes
// through the menu commands, so the check marks and the shown flags change along with the windows.
void show_only(std::initializer_list<InfoWindows::Index> shown) {
    for (std::size_t i = 0; i < InfoWindows::COUNT; ++i) {
        const bool wanted = std::find(shown.begin(), shown.end(), InfoWindows::Index(i)) != shown.end();
        // The command toggles a window, so it may be sent just to those whose state is wrong; one
        // that is already right would be flipped.
        if (windows().window(InfoWindows::Index(i)).isVisible() != wanted)
            fixture().desktop->command(windows().window(InfoWindows::Index(i)).command());
    }
}

}  // namespace

// The tests share one running desktop through fixture(), and Qt Test runs the slots in the order
// of their declaration. Windows, settings and placements a test leaves changed can therefore reach
// the next one, which is why several tests end by hiding windows or restoring records.
class InfoWindowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { fixture().reset(); }
    // Qt Test calls this after every test, also after one that a failed QVERIFY left early. What
    // must not leak into the next test is undone here, since the closing lines of a failed test
    // are not reached.
    void cleanup() {
        app_settings().pondering = 0;
        // Some hooks capture local variables of their test by reference. Those are gone once the
        // test has returned, so the hook must not outlive it.
        fixture().desktop->view().open_file_hook = nullptr;
    }

    // Black moves first here, so move 1 has "..." in White's place and 1-7 behind it, while 46-41
    // and 2-8 share number 2.
    void game_window_from_a_black_setup_colours_the_move_on_display() {
        Desktop &d = *fixture().desktop;
        fixture().paste("B:W46,47,48:B1,2,3");
        d.command(CMD_TWO_PLAYERS);
        QVERIFY(play("1-7"));
        QVERIFY(play("46-41"));
        QVERIFY(play("2-8"));
        QCOMPARE(plain(InfoWindows::GAME), QString("FEN\n1. ... 1-7  \n2. 46-41  2-8\n"));
        QCOMPARE(coloured_text(box(InfoWindows::GAME)), QString("2-8"));
        // The cursor stands right behind the coloured move. In this text "2-8" begins at character
        // 27, so the cursor is expected at 30; after one step back it is 20 + 5 = 25 for "46-41".
        QCOMPARE(box(InfoWindows::GAME).textCursor().position(), plain(InfoWindows::GAME).indexOf("2-8") + 3);
        d.command(CMD_BACK_ONE);
        QCOMPARE(coloured_text(box(InfoWindows::GAME)), QString("46-41"));
        QCOMPARE(box(InfoWindows::GAME).textCursor().position(), plain(InfoWindows::GAME).indexOf("46-41") + 5);
        d.command(CMD_BACK_TO_START);
        // Before the first move the FEN heading stands for the position on display and takes the
        // colour.
        QCOMPARE(coloured_text(box(InfoWindows::GAME)), QString("FEN"));
        d.command(CMD_NEW_GAME);
        QCOMPARE(coloured_text(box(InfoWindows::GAME)), QString());  // the standard start: nothing coloured
        QCOMPARE(plain(InfoWindows::GAME), QString());
    }

    void closing_a_window_hides_it_and_choosing_it_shows_it_on_top() {
        Desktop &d = *fixture().desktop;
        show_only({InfoWindows::CLOCK, InfoWindows::GAME, InfoWindows::STATUS});
        InfoSubWindow &clock = windows().window(InfoWindows::CLOCK);
        QVERIFY(clock.isVisible() && is_checked(CMD_CLOCK_WINDOW));
        // Closing hides the window without destroying it; the reference is used again below when
        // the command brings the same object back.
        clock.close();
        QVERIFY(!clock.isVisible());
        QVERIFY(!is_checked(CMD_CLOCK_WINDOW));
        QCOMPARE(app_settings().clock_window.shown, std::uint8_t(0));
        QVERIFY(is_checked(CMD_GAME_WINDOW));  // the others stay
        // Puts another window on top first. Otherwise the clock might still be topmost from
        // before, and the stacking check below would prove nothing.
        windows().window(InfoWindows::GAME).raise();
        d.command(CMD_CLOCK_WINDOW);
        QVERIFY(clock.isVisible() && is_checked(CMD_CLOCK_WINDOW));
        QCOMPARE(app_settings().clock_window.shown, std::uint8_t(1));
        // StackingOrder lists the windows from the bottom up, so the last one is the topmost.
        QCOMPARE(d.window().mdi_area().subWindowList(QMdiArea::StackingOrder).last(), &clock);
        // The evaluation window behaves alike, with its flag in the third record.
        d.command(CMD_EVALUATION_WINDOW);
        QVERIFY(windows().window(InfoWindows::EVALUATION).isVisible() && is_checked(CMD_EVALUATION_WINDOW));
        windows().window(InfoWindows::EVALUATION).close();
        QVERIFY(!is_checked(CMD_EVALUATION_WINDOW));
        QCOMPARE(app_settings3().evaluation_window.shown, std::uint8_t(0));
    }

    void the_ponder_window_shows_pondering_only_when_it_is_on() {
        Desktop &d = *fixture().desktop;
        Controller &c = fixture().c();
        app_settings().seconds_per_move = 0.3;
        // The command toggles, so pondering must be off at this point; cleanup() sets it to 0
        // after each test.
        d.command(CMD_PONDERING);
        QVERIFY(app_settings().pondering);
        // The two clicks play 32-28. The engine answers, and pondering fills the window afterwards
        // while the user is to move, hence the generous time limit.
        fixture().left_click(32);
        fixture().left_click(28);
        QTRY_VERIFY_WITH_TIMEOUT(plain(InfoWindows::PONDER).contains("ponder"), 10000);
        d.command(CMD_PONDERING);  // off
        QTRY_COMPARE_WITH_TIMEOUT(plain(InfoWindows::PONDER), QString(), 2000);
        // A whole engine answer with pondering off writes nothing there.
        stop_search_and_wait(c, true);
        // The search must have ended before the history is counted and a new one started, or a
        // leftover search could be taken for the new answer.
        QTRY_VERIFY_WITH_TIMEOUT(!c.search.running(), 5000);
        const int moves = c.history.history_end;
        d.command(CMD_START_STOP_SEARCH);
        // Exactly one more entry is the engine's move. Waiting for the search to end as well makes
        // sure the whole answer had its chance to write into the window.
        QTRY_VERIFY_WITH_TIMEOUT(c.history.history_end == moves + 1 && !c.search.running(), 10000);
        // Long enough for two periodic refreshes, so text arriving late would still be caught.
        QTest::qWait(600);
        QCOMPARE(plain(InfoWindows::PONDER), QString());
    }

    void the_clock_is_refreshed_in_normal_mode_and_kept_with_two_players() {
        Desktop &d = *fixture().desktop;
        // A marker text the program would not write itself: its disappearance proves a refresh,
        // its survival proves there was none.
        set_text(box(InfoWindows::CLOCK), "kept");
        QTRY_VERIFY_WITH_TIMEOUT(plain(InfoWindows::CLOCK) != "kept" && !plain(InfoWindows::CLOCK).isEmpty(), 1000);
        QVERIFY(!plain(InfoWindows::CLOCK).contains("kept"));  // the refresh replaces the text
        QVERIFY(plain(InfoWindows::CLOCK).contains("moves"));
        // The same marker is set again after the mode change, because the first one has already
        // been overwritten.
        d.command(CMD_TWO_PLAYERS);
        set_text(box(InfoWindows::CLOCK), "kept");
        QTest::qWait(600);  // two periodic refreshes
        QCOMPARE(plain(InfoWindows::CLOCK), QString("kept"));
        QVERIFY(plain(InfoWindows::STATUS).contains("Search mode"));
    }

    void the_damexchange_window_keeps_its_last_characters() {
        GuiView &view = fixture().desktop->view();
        clear_text(box(InfoWindows::DXP));
        std::string line;
        for (int i = 0; i < 1000; ++i) {
            line = "R 0" + std::to_string(1000 + i) + " 32-28\r\n";  // 14 characters in the window
            view.dxp_append(line);
        }
        // A line such as "R 01000 32-28" has 13 visible characters, and its "\r\n" counts as one
        // more. That gives 14 for each line and 14000 for the thousand.
        QCOMPARE(view.dxp_length(), std::size_t(1000 * 14));
        shorten_dxp_window(view);
        QCOMPARE(view.dxp_length(), std::size_t(1000 * 14));  // not over the limit yet
        // Adds 1001 characters, which brings the window from 14000 to 15001 and over the limit.
        view.dxp_append(std::string(1000, 'x') + "\n");
        shorten_dxp_window(view);
        // What remains is DXP_WINDOW_KEEP characters and one more, beginning with a space. The cut
        // is made at the old end: the long last line and the line numbered 1999, written for i =
        // 999, are still complete.
        QCOMPARE(view.dxp_length(), DXP_WINDOW_KEEP + 1);
        const QString text = plain(InfoWindows::DXP);
        QVERIFY(text.startsWith(" "));
        QVERIFY(text.endsWith(QString(1000, 'x') + "\n"));
        QVERIFY(text.contains("R 01999 32-28\n"));
        clear_text(box(InfoWindows::DXP));
    }

    void placements_and_shown_flags_are_stored_and_restored() {
        Desktop &d = *fixture().desktop;
        // The test overwrites the program's global settings with defaults and with what it loads,
        // so both records are copied first and put back at the end.
        const Settings kept = app_settings();
        const Settings3 kept3 = app_settings3();
        show_only({InfoWindows::GAME, InfoWindows::EVALUATION});
        windows().window(InfoWindows::GAME).setGeometry(470, 3, 180, 300);
        windows().window(InfoWindows::EVALUATION).setGeometry(20, 200, 400, 170);
        app_settings().save_on_exit = 1;
        // With save_on_exit set, closing the main window writes the placements. Resetting both
        // records to defaults afterwards ensures that the values compared below can come from the
        // stored files alone.
        d.window().close();
        app_settings() = Settings();
        app_settings3() = Settings3();
        load_settings_from(settings_folder());
        // The fields are the shown flag, x, y, width and height, so {1, 470, 3, 180, 300} is the
        // geometry set above for a visible window.
        QCOMPARE(app_settings().game_window, (WindowRecord{1, 470, 3, 180, 300}));
        QCOMPARE(app_settings3().evaluation_window, (WindowRecord{1, 20, 200, 400, 170}));
        QCOMPARE(app_settings().status_window.shown, std::uint8_t(0));
        // "Save settings now" records the placements too.
        app_settings() = kept;
        windows().window(InfoWindows::GAME).setGeometry(480, 5, 170, 290);
        d.command(CMD_SAVE_SETTINGS_NOW);
        // Cleared once more, so the geometry 480, 5, 170, 290 has to come from the save command
        // and not from memory.
        app_settings() = Settings();
        load_settings_from(settings_folder());
        const WindowRecord &game = app_settings().game_window;
        QCOMPARE(QRect(game.x, game.y, game.width, game.height), QRect(480, 5, 170, 290));
        // Stored records place the windows.
        app_settings3().evaluation_window = WindowRecord{1, 30, 40, 300, 150};
        // Works in the other direction: the record was changed by hand, and the window has to move
        // to it.
        windows().place_from_records();
        QCOMPARE(windows().window(InfoWindows::EVALUATION).geometry(), QRect(30, 40, 300, 150));
        app_settings() = kept;
        app_settings3() = kept3;
        // The main window was closed above to trigger saving, and the later tests need it visible.
        // The shown flags are applied last, after the kept records are back, so that the windows
        // follow the restored flags.
        d.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&d.window()));
        windows().apply_shown_flags();
    }

    void background_items_colour_the_text_boxes() {
        Desktop &d = *fixture().desktop;
        d.command(CMD_BACKGROUND_WHITE);
        // The two background items exclude each other: choosing one has to clear the other's check
        // mark.
        QVERIFY(is_checked(CMD_BACKGROUND_WHITE) && !is_checked(CMD_BACKGROUND_DIALOG_GRAY));
        for (InfoWindows::Index i : {InfoWindows::CLOCK, InfoWindows::DXP})
            QCOMPARE(box(i).palette().color(QPalette::Base), QColor(Qt::white));
        d.command(CMD_BACKGROUND_DIALOG_GRAY);
        QVERIFY(!is_checked(CMD_BACKGROUND_WHITE) && is_checked(CMD_BACKGROUND_DIALOG_GRAY));
        // Base is the palette role behind the text of an edit box. The gray choice takes the
        // application's Button colour instead of a fixed one, so it follows the desktop's palette.
        QCOMPARE(box(InfoWindows::GAME).palette().color(QPalette::Base),
                 QApplication::palette().color(QPalette::Button));
        QCOMPARE(app_settings().background, 1);
    }

    void titles_follow_the_language() {
        Desktop &d = *fixture().desktop;
        d.command(CMD_LANGUAGE_DUTCH);
        windows().retranslate();
        QCOMPARE(windows().window(InfoWindows::GAME).windowTitle(), QString("Partij"));
        QCOMPARE(windows().window(InfoWindows::EVALUATION).windowTitle(), QString("Evaluatie"));
        QCOMPARE(windows().window(InfoWindows::CLOCK).windowTitle(), QString("Klok"));
        // Going back to English tests the return path and also leaves the language the later tests
        // expect in their texts.
        d.command(CMD_LANGUAGE_ENGLISH);
        windows().retranslate();
        QCOMPARE(windows().window(InfoWindows::GAME).windowTitle(), QString("Game"));
        QCOMPARE(windows().window(InfoWindows::EVALUATION).windowTitle(), QString("Evaluation"));
    }

    void engine_moves_get_points_in_the_evaluation_graph() {
        Controller &c = fixture().c();
        fixture().left_click(32);
        fixture().left_click(28);
        // Three entries are the start position, the user's move and the engine's answer. Their
        // indices are 0, 1 and 2, so the one point expected below belongs to entry 2.
        QTRY_VERIFY_WITH_TIMEOUT(c.history.history_end == 3 && !c.search.running(), 10000);
        const EvaluationGraph g = windows().evaluation().graph();
        QCOMPARE(g.points.size(), std::size_t(1));  // the user's move has no score
        QCOMPARE(g.points[0].entry, 2);
    }

    void an_analysed_game_fills_the_graph_and_a_click_shows_a_move() {
        Desktop &d = *fixture().desktop;
        Controller &c = fixture().c();
        std::string opened;
        d.view().open_file_hook = [&](const std::string &path) { opened = path; };
        fixture().paste("1. 32-28 19-23 2. 28x19 14x23 3. 37-32 10-14 4. 34-29 23x34 5. 40x29 *\n");
        // The pasted game has nine moves, which with the start position makes ten entries. The
        // graph must then have ten points, with the last entry, 9, as the current one.
        const int entries = c.history.history_end;
        d.command(CMD_ANALYZE_GAME);
        QTRY_VERIFY_WITH_TIMEOUT(analysis_progress_shown(d.window()).startsWith("Analysing game 1 of 1, position"), 5000);
        // The return to normal mode is the sign that the whole run is over; the results may be
        // read from here on.
        QTRY_VERIFY_WITH_TIMEOUT(c.gui_mode == NORMAL_MODE, 30000);
        QCOMPARE(opened, analysis_file_path());
        QTRY_COMPARE(analysis_progress_shown(d.window()), QString());
        show_only({InfoWindows::GAME, InfoWindows::EVALUATION});
        InfoSubWindow &frame = windows().window(InfoWindows::EVALUATION);
        // A fixed size, followed by processing the pending events, lets the graph be laid out
        // before its points are read. The click below uses those coordinates, so the frame must
        // not change in between.
        frame.setGeometry(0, 0, 446, 180);
        frame.raise();
        EvaluationView &view = windows().evaluation();
        QApplication::processEvents();
        const EvaluationGraph g = view.graph();
        QCOMPARE(int(g.points.size()), entries);  // every position of the game was searched
        QCOMPARE(g.current, entries - 1);
        QVERIFY(frame.grab().save(QString::fromStdString(OUT + "/screenshot_evaluation.png"), "PNG"));
        // Every position has a point, so index and entry agree: 3 is the position after 32-28
        // 19-23 28x19.
        const GraphPoint &third = g.points[3];
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(int(third.x), int(third.y)));
        // history_pos is one more than the index of the entry on display, so a click on entry 3
        // gives 4.
        QCOMPARE(c.history.history_pos, 4);
        QVERIFY(c.current_position == c.history.entries[3].position);
        QCOMPARE(view.graph().current, 3);
        QCOMPARE(coloured_text(box(InfoWindows::GAME)), QString("28x19"));
    }

    // The report of a game with a known blunder: the mark in the game window
    // and a red point on the graph.
    void the_report_marks_a_blunder_in_the_game_window_and_the_graph() {
        if (fixture().c().engine->has_network())
            QSKIP("which move is a blunder is the pattern evaluation's judgement");
        Desktop &d = *fixture().desktop;
        Controller &c = fixture().c();
        d.view().open_file_hook = [](const std::string &) {};
        fixture().paste("[FEN \"B:W27,28,32,33,34,37,38,39,40,41,42,43:B2,4,8,9,10,12,13,14,17,19,20,23,24\"]\n"
                        "1. ... 12-18 *\n");
        set_time_command(c, CMD_TIME_1_SEC);
        d.command(CMD_ANALYZE_GAME_ALLSCORES);
        QTRY_VERIFY_WITH_TIMEOUT(c.gui_mode == NORMAL_MODE, 30000);
        d.view().open_file_hook = nullptr;
        show_only({InfoWindows::GAME, InfoWindows::EVALUATION});
        QVERIFY(plain(InfoWindows::GAME).contains("12-18??"));
        QVERIFY(d.window().status_text().contains("Black: 1 blunders"));
        InfoSubWindow &frame = windows().window(InfoWindows::EVALUATION);
        frame.raise();
        QApplication::processEvents();
        // The graph is judged by its rendered pixels, so the window must be visible and its events
        // processed first.
        const QImage graph = windows().evaluation().grab().toImage();
        int red = 0;
        for (int y = 0; y < graph.height(); ++y)
            for (int x = 0; x < graph.width(); ++x) {
                const QColor p = graph.pixelColor(x, y);
                // The condition adds 1 or 0. A pixel of (200, 40, 40) counts, while a paler (220,
                // 120, 120) from a softened edge does not.
                red += p.red() > 190 && p.green() < 60 && p.blue() < 60;
            }
        // More than 20 pixels are asked for, so that a few stray ones do not pass for a point.
        QVERIFY(red > 20);
        QVERIFY(frame.grab().save(QString::fromStdString(OUT + "/screenshot_evaluation_report.png"), "PNG"));
        show_only({});
    }

    void cancel_analyze_ends_the_run_without_opening_the_file() {
        Desktop &d = *fixture().desktop;
        Controller &c = fixture().c();
        int opened = 0;
        d.view().open_file_hook = [&](const std::string &) { ++opened; };
        app_settings().seconds_per_move = 0.5;
        fixture().paste("1. 32-28 19-23 2. 28x19 14x23 3. 37-32 10-14 *\n");
        d.command(CMD_ANALYZE_GAME);
        QVERIFY(is_analysis_run_mode(c.gui_mode));
        // Cancelling waits until the history holds at least the start position and one move.
        QTRY_VERIFY_WITH_TIMEOUT(c.history.history_end >= 2, 5000);
        d.command(CMD_CANCEL_ANALYZE);
        // Compared without waiting: the mode has to be normal again as soon as the command
        // returns.
        QCOMPARE(c.gui_mode, int(NORMAL_MODE));
        // Leaves time for a delayed opening of the file, which the counter would then show.
        QTest::qWait(300);
        QCOMPARE(opened, 0);
        QCOMPARE(analysis_progress_shown(d.window()), QString());
    }
    // Evaluation opens where it covers neither the board nor a shown window,
    // also after Reset windows; a stored place that covers nothing stays.
    void the_evaluation_window_opens_clear_of_the_others() {
        Desktop &d = *fixture().desktop;
        d.reset_windows();
        show_only({InfoWindows::GAME, InfoWindows::STATUS});
        InfoSubWindow &evaluation = windows().window(InfoWindows::EVALUATION);
        // Everything is captured by reference, so each call judges the geometry of that moment.
        // The last condition asks for a place wholly inside the visible area; without it a window
        // pushed out of sight would count as covering nothing.
        const auto covers_nothing = [&] {
            const QRect e = evaluation.geometry();
            return !e.intersects(d.window().board_frame().geometry()) &&
                   !e.intersects(windows().window(InfoWindows::GAME).geometry()) &&
                   !e.intersects(windows().window(InfoWindows::STATUS).geometry()) &&
                   QRect(QPoint(0, 0), d.window().mdi_area().viewport()->size()).contains(e);
        };
        QVERIFY(!covers_nothing());  // the default record: over the board
        d.command(CMD_EVALUATION_WINDOW);
        QApplication::processEvents();
        QVERIFY(evaluation.isVisible());
        QVERIFY(covers_nothing());
        // The place found on opening is also written back to the settings record.
        QCOMPARE(app_settings3().evaluation_window.y, evaluation.geometry().y());
        // Hides the window, which is then shifted by two pixels and shown again. The new place
        // differs from the one found automatically, so equal positions prove it was kept and not
        // worked out anew.
        d.command(CMD_EVALUATION_WINDOW);
        const QPoint chosen = evaluation.pos() + QPoint(2, 2);
        evaluation.move(chosen);
        d.command(CMD_EVALUATION_WINDOW);
        QCOMPARE(evaluation.pos(), chosen);
        d.reset_windows();
        show_only({InfoWindows::GAME, InfoWindows::STATUS, InfoWindows::EVALUATION});
        QApplication::processEvents();
        QVERIFY(covers_nothing());
        show_only({});
        d.reset_windows();
    }

    void the_status_window_fits_its_text() {
        Desktop &d = *fixture().desktop;
        d.reset_windows();
        show_only({InfoWindows::STATUS});
        d.command(CMD_TWO_PLAYERS);
        QTRY_VERIFY(plain(InfoWindows::STATUS).contains("2-Player"));
        QTextEdit &text = box(InfoWindows::STATUS);
        // Widths are measured with the font the document itself uses; another font would make the
        // comparison with the viewport meaningless.
        const QFontMetrics m(text.document()->defaultFont());
        for (const QString &line : plain(InfoWindows::STATUS).split('\n'))
            QVERIFY2(m.horizontalAdvance(line) <= text.viewport()->width(), qPrintable(line));
        // No line is wrapped: the document is as many lines high as the text.
        QCOMPARE(text.document()->lineCount(), plain(InfoWindows::STATUS).split('\n').size());
        show_only({});
        d.reset_windows();
    }

    // All windows beside the board during a game against the engine.
    void screenshot_of_all_windows_during_a_game() {
        Desktop &d = *fixture().desktop;
        Controller &c = fixture().c();
        app_settings().seconds_per_move = 0.2;
        // Pondering is switched on so that the ponder window has something to show; cleanup()
        // switches it off again.
        d.command(CMD_PONDERING);
        d.reset_windows();
        show_only({InfoWindows::CLOCK, InfoWindows::GAME, InfoWindows::STATUS, InfoWindows::PONDER, InfoWindows::DXP,
                   InfoWindows::EVALUATION});
        d.command(CMD_WAIT_FOR_DXP);
        d.command(CMD_CLOCK_START);
        // Each round is one user move and one engine answer, so the history grows by two entries a
        // time and by eight in all.
        for (int move = 0; move < 4; ++move) {
            const int before = c.history.history_end;
            MoveList moves;
            // There must be at least one move, or the index in the next step would be out of
            // range. With nine moves count / 2 picks index 4, with one move index 0.
            QVERIFY(generate_moves(c.current_position, c.side_to_move, moves) > 0);
            QVERIFY(play_user_move(c, moves.moves[moves.count / 2]));
            // Asks whether the engine is thinking, not whether a search is running: with pondering
            // on, a search also runs during the user's turn, and waiting for it to stop could time
            // out.
            QTRY_VERIFY_WITH_TIMEOUT(c.history.history_end == before + 2 && !engine_thinking(c), 10000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(plain(InfoWindows::PONDER).contains("ponder"), 5000);
        // Board at the top left, the game and status windows beside it, the
        // others around them in a larger frame.
        QMdiArea &area = d.window().mdi_area();
        const QRect board = d.window().board_frame().geometry();
        const QRect game = windows().window(InfoWindows::GAME).geometry();
        // QRect::right() is the last pixel inside the rectangle, so right() + 1 is the first one
        // beyond it. The window then starts after a gap of 8 pixels; below the game window the gap
        // is 4, counted in the same way from bottom().
        QCOMPARE(game.left(), board.right() + 1 + 8);
        QCOMPARE(windows().window(InfoWindows::STATUS).geometry().top(), game.bottom() + 1 + 4);
        // Makes room on the right and below before the remaining windows are moved there.
        d.window().resize(d.window().width() + 470, d.window().height() + 240);
        QApplication::processEvents();
        windows().window(InfoWindows::CLOCK).move(game.right() + 9, 0);
        windows().window(InfoWindows::EVALUATION).move(game.right() + 9, 80);
        windows().window(InfoWindows::PONDER).move(0, board.bottom() + 5);
        windows().window(InfoWindows::DXP).move(0, board.bottom() + 5 + 99);
        // The width is 446 + 8 + 150 = 604 pixels.
        windows().window(InfoWindows::DXP).resize(446 + 8 + 150, 128);
        QVERIFY(area.width() > 900);
        QTest::qWait(300);
        QVERIFY(save_window_picture(d, OUT + "/screenshot_all_windows.png"));
        QVERIFY(!plain(InfoWindows::CLOCK).isEmpty());
        QVERIFY(plain(InfoWindows::STATUS).contains("Egdb"));
        QVERIFY(!plain(InfoWindows::DXP).isEmpty());
        // Ends the waiting for a connection and the clock, and puts the windows back, so that
        // nothing started here goes on into a later test.
        d.command(CMD_TERMINATE_CONNECTION);
        d.command(CMD_CLOCK_STOP);
        d.reset_windows();
    }
};

// The result is 0 when all tests passed and nonzero when one failed.
int run_info_window_tests(int argc, char **argv) {
    InfoWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "info_windows_test.moc"
