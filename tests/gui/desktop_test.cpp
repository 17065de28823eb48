// The desktop program driven like a user: clicks on the board, menu
// commands, the clipboard, PDN files and screenshots.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QSoundEffect>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>

#include "app/settings_store.h"
#include "game/board_geometry.h"
#include "game/analysis_run.h"
#include "game/commands.h"
#include "gui/screenshot.h"
#include "desktop_fixture.h"

namespace {

bool is_checked(int command) {
    QAction *a = fixture().desktop->window().menu().action(command);
    // A command without a menu item gives false, just as an unchecked one does.
    return a && a->isChecked();
}

bool is_enabled(int command) {
    QAction *a = fixture().desktop->window().menu().action(command);
    return a && a->isEnabled();
}

// Lies in the temporary home, which main removes at the end.
std::string temp_file(const char *name) { return fixture().home + "/" + name; }

}  // namespace

// Qt Test runs the private slots in the order they are declared, calls init before each test and
// each data row, and takes the rows of a test from the slot with the same name plus _data. All
// tests share one program, so a test that changes something reset does not restore must put it
// back itself.
class DesktopTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { fixture().reset(); }

    void two_clicks_play_a_move_and_the_engine_answers() {
        Controller &c = fixture().c();
        fixture().left_click(32);
        QCOMPARE(c.clicks.count, 1);  // 32-27 or 32-28: the click waits
        fixture().left_click(28);
        // The history counts the start position as 1, so White's move makes it 2. The engine may
        // already have answered, hence "at least".
        QVERIFY(c.history.history_end >= 2);
        // Start position, White's move and the engine's reply make 3. Polling keeps the event loop
        // running while the engine thinks.
        QTRY_VERIFY_WITH_TIMEOUT(c.history.history_end == 3 && !c.search.running(), 15000);
        QCOMPARE(c.side_to_move, int(WHITE));
        QVERIFY(fixture().desktop->window().board().picture().position == c.current_position);
        QVERIFY(fixture().desktop->view().game_text().find("32-28") != std::string::npos);
    }

    // The engine's move plays our sound through Qt Multimedia, found beside
    // the program whatever the working folder.
    void the_move_sound_is_found_from_another_working_folder() {
        Desktop &d = *fixture().desktop;
        Controller &c = fixture().c();
        // The working folder belongs to the whole process, so it is kept here and restored once
        // the engine has moved.
        const std::filesystem::path kept = std::filesystem::current_path();
        std::filesystem::current_path(fixture().home);
        app_settings().sound = 1;
        d.command(CMD_START_STOP_SEARCH);  // the engine moves for White
        QTRY_VERIFY_WITH_TIMEOUT(c.history.history_end == 2 && !c.search.running(), 10000);
        app_settings().sound = 0;
        std::filesystem::current_path(kept);
        const QSoundEffect *sound = d.view().sound();
        QVERIFY(sound);
        // The source is checked as a real file first, so that a wrong path fails with its name
        // printed.
        const QString file = sound->source().toLocalFile();
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
        QVERIFY(file.endsWith("/sounds/move.wav"));
        // QSoundEffect loads in the background, so its status is polled rather than read once.
        QTRY_COMPARE_WITH_TIMEOUT(sound->status(), QSoundEffect::Ready, 5000);
    }

    void keys_step_through_the_game_and_toolbar_pictures_follow() {
        Desktop &d = *fixture().desktop;
        Controller &c = fixture().c();
        // With two players the engine does not answer, so the pasted game stays as it is while the
        // keys step through it.
        d.command(CMD_TWO_PLAYERS);
        fixture().paste("1. 32-28 19-23 2. 28x19 14x23 *\n");
        d.window().activateWindow();
        // The key presses are meant for shortcuts, which work only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(&d.window()));
        // Four half moves after the start position give the places 1 to 5. Home goes to 1, Right
        // to 2, End to 5 and Left back to 4; each step starts where the one before ended.
        const struct {
            QKeyCombination keys;
            int position;
        } steps[] = {{QKeyCombination(Qt::Key_Home), 1}, {QKeyCombination(Qt::Key_Right), 2},
                     {QKeyCombination(Qt::Key_End), 5}, {QKeyCombination(Qt::Key_Left), 4}};
        for (const auto &step : steps) {
            QTest::keyClick(&d.window(), step.keys.key(), step.keys.keyboardModifiers());
            QCOMPARE(c.history.history_pos, step.position);
        }
        // At place 4 three half moves have been played (32-28, 19-23, 28x19), so Black is to move.
        QCOMPARE(c.side_to_move, int(BLACK));
        QCOMPARE(d.window().tools().picture(CMD_CHANGE_SIDE), IMAGE_BLACK_TO_MOVE);
        QTest::keyClick(&d.window(), Qt::Key_I, Qt::ControlModifier);
        QVERIFY(is_checked(CMD_INVERT_BOARD));
        QTest::keyClick(&d.window(), Qt::Key_I, Qt::ControlModifier);
        QVERIFY(!is_checked(CMD_INVERT_BOARD));
        QCOMPARE(d.window().tools().picture(CMD_START_STOP_SEARCH), IMAGE_IDLE);
        QCOMPARE(d.window().tools().action(CMD_START_STOP_SEARCH)->toolTip(), QString("Start searching"));
        // The button changes only whose turn it is, and its picture must follow at once.
        d.window().tools().action(CMD_CHANGE_SIDE)->trigger();
        QCOMPARE(c.side_to_move, int(WHITE));
        QCOMPARE(d.window().tools().picture(CMD_CHANGE_SIDE), IMAGE_WHITE_TO_MOVE);
    }

    void the_search_button_shows_a_running_search() {
        Desktop &d = *fixture().desktop;
        ToolBar &tools = d.window().tools();
        // Long enough that the search cannot end by itself before the button has been looked at
        // and pressed.
        app_settings().seconds_per_move = 30;
        d.command(CMD_START_STOP_SEARCH);  // the engine moves for White now
        QTRY_COMPARE(tools.picture(CMD_START_STOP_SEARCH), IMAGE_SEARCHING);
        QCOMPARE(tools.action(CMD_START_STOP_SEARCH)->toolTip(), QString("Stop searching"));
        tools.action(CMD_START_STOP_SEARCH)->trigger();  // stop: its best move so far is played
        // The 10 seconds allowed are well under the 30 given to the search, so idle in time means
        // that the button stopped it.
        QTRY_COMPARE_WITH_TIMEOUT(tools.picture(CMD_START_STOP_SEARCH), IMAGE_IDLE, 10000);
        QTRY_COMPARE(fixture().c().history.history_end, 2);
        QCOMPARE(tools.action(CMD_START_STOP_SEARCH)->toolTip(), QString("Start searching"));
    }

    // Each row gives a position, the squares clicked in order, the position expected afterwards
    // and the number of clicks still remembered. An empty "after" means that the position must not
    // change.
    void clicks_are_matched_to_one_legal_move_data() {
        QTest::addColumn<QString>("fen");
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QString>("after");  // the position after the move, or "" for none
        // The loop runs 37-28-17-26-37 and takes 32, 22, 21 and 31. The ways to 19 both pass 17
        // and 8: one takes 32, 22, 12, 13 and the other 31, 21, 12, 13. All take four pieces, so
        // the rule of the largest capture rules none of them out.
        QTest::addColumn<int>("kept");       // clicks still framed
        // From 37 a man takes four pieces round a loop back to 37, or ends on 19 by two ways.
        const QString three_captures = "W:W37:B32,22,21,31,12,13";
        // Neither way to 19 takes both 22 and 21, so the last click leaves only the loop, which
        // removes 32, 22, 21 and 31 and leaves 12 and 13.
        QTest::newRow("loop: origin twice, then what only it takes")
            << three_captures << QList<int>{37, 37, 22, 21} << "B:W37:B12,13" << 0;
        // Two clicks on 37 can mean origin and landing square of the loop, a third adds nothing:
        // two stay in the list.
        QTest::newRow("a third click on one square is ignored") << three_captures << QList<int>{37, 37, 37} << "" << 2;
        // Origin and landing square fit two captures. The click on 32 picks the one over 32, 22,
        // 12 and 13, so 21 and 31 remain.
        QTest::newRow("same squares, told apart by the piece taken: 32")
            << three_captures << QList<int>{37, 19, 32} << "B:W19:B21,31" << 0;
        // The click on 31 picks the other capture, over 31, 21, 12 and 13, so 22 and 32 remain.
        QTest::newRow("same squares, told apart by the piece taken: 31")
            << three_captures << QList<int>{37, 19, 31} << "B:W19:B22,32" << 0;
        // Without men on 12 and 13 only the loop is left. Either way round it takes the same four
        // men and ends on 37, so there is nothing to choose and only 6 remains.
        QTest::newRow("the only capture plays at the first click")
            << "W:W37:B32,22,21,31,6" << QList<int>{37} << "B:W37:B6" << 0;
        // Two king captures from 37 that share 29 clickable squares: 31 clicks
        // keep both fitting; the list stops at 30 and no move is played.
        QTest::newRow("more than 30 clicks keep matching with the first 30")
            << "W:WK37:B1,5,6,7,8,9,K10,14,17,18,20,21,23,26,29,30,40,42,43"
            << QList<int>{37, 2, 4, 7, 8, 9, 10, 11, 11, 13, 13, 15, 16, 16, 17, 19,
                          19, 20, 21, 23, 24, 24, 27, 30, 32, 35, 38, 40, 43, 49, 49}
            << "" << 30;
        const QString start = "W:W31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50:"
                              "B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20";
        // No move from 32 reaches 23, and 23 cannot start a new list either: it is empty and no
        // white move ends there.
        QTest::newRow("a square no move reaches restarts, then empties")
            << start << QList<int>{32, 23} << "" << 0;
        // 33 is no destination of 32 but holds a man that can move, so the list starts again with
        // that single click.
        QTest::newRow("another piece restarts the list with it") << start << QList<int>{32, 33} << "" << 1;
        // Only the man on 31 can reach 26, at the edge of the board. A click on 27 would fit both
        // 31 and 32.
        QTest::newRow("a destination alone plays the only move to it")
            << start << QList<int>{26}
            << "B:W26,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50:"
               "B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20"
            << 0;
    }
    void clicks_are_matched_to_one_legal_move() {
        QFETCH(QString, fen);
        QFETCH(QList<int>, clicks);
        QFETCH(QString, after);
        QFETCH(int, kept);
        Controller &c = fixture().c();
        // Keeps the engine from answering a move, which would change the position before it is
        // compared.
        run_command(c, CMD_TWO_PLAYERS);
        fixture().paste(fen.toStdString());
        // A copy, since the controller's own position changes with the move.
        const Position before = c.current_position;
        for (int square : clicks) fixture().left_click(square);
        if (after.isEmpty()) QVERIFY(c.current_position == before);
        else QVERIFY(c.current_position == position_of(after.toUtf8().constData()));
        QCOMPARE(c.clicks.count, kept);
        // The board draws from its own copy of the clicks, which must agree with the controller's
        // list.
        QCOMPARE(fixture().desktop->window().board().picture().clicks.count, kept);
    }

    // The left button places Black and the right button White. Further clicks with the same button
    // turn a man into a king and then empty the square; on the colour's crown row the man is
    // skipped, so the second click already empties it.
    void setup_mode_places_and_removes_pieces() {
        Controller &c = fixture().c();
        // The masks are indexed from 0, so square 48 has index 47 and square 3 has index 2.
        const Bitboard sq48 = SQUARE_MASK[47], sq3 = SQUARE_MASK[2];
        fixture().desktop->command(CMD_CLEAR_BOARD);
        QCOMPARE(c.gui_mode, int(SETUP_MODE));
        QVERIFY(c.current_position == Position{});
        fixture().left_click(48);
        QVERIFY((c.current_position.black & sq48) && (c.current_position.kings & sq48));  // a king on Black's crown row
        fixture().left_click(48);
        QVERIFY(!(c.current_position.black & sq48));
        fixture().right_click(48);
        // Square 48 is on White's own back row, so here White starts with a man and gets a king
        // only at the next click.
        QVERIFY((c.current_position.white & sq48) && !(c.current_position.kings & sq48));
        fixture().right_click(48);
        QVERIFY(c.current_position.kings & sq48);
        fixture().left_click(48);  // Black takes the square over: a king at once
        QVERIFY((c.current_position.black & sq48) && !(c.current_position.white & sq48));
        // Square 3 lies on White's crown row, the mirror image of Black on 48.
        fixture().right_click(3);
        QVERIFY((c.current_position.white & sq3) && (c.current_position.kings & sq3));
        // The same command enters and leaves setup mode, so the calls must stay paired for the
        // test to end in normal mode.
        fixture().desktop->command(CMD_SETUP_MODE);
        QCOMPARE(c.gui_mode, int(NORMAL_MODE));
        run_command(c, CMD_SETUP_MODE);
        fixture().right_click(3);  // the king goes
        QVERIFY(!(c.current_position.white & sq3));
        run_command(c, CMD_SETUP_MODE);
    }

    void right_clicks_do_nothing_outside_setup_mode() {
        const Position before = fixture().c().current_position;
        // Square 28 is empty in the start position, so a piece placed there by mistake would show
        // up.
        fixture().right_click(28);
        QVERIFY(fixture().c().current_position == before);
    }

    void resizing_keeps_ten_squares_data() {
        QTest::addColumn<int>("client");
        QTest::addColumn<int>("square");
        // The square size is a tenth of the client size, rounded to nearest with halves going up:
        // 44.7 gives 45, 44.4 gives 44, 20.5 gives 21 and 20.4 gives 20.
        QTest::newRow("447 -> 45") << 447 << 45;
        QTest::newRow("444 -> 44") << 444 << 44;
        QTest::newRow("205 -> 21") << 205 << 21;
        QTest::newRow("204 -> 20") << 204 << 20;
    }
    void resizing_keeps_ten_squares() {
        QFETCH(int, client);
        QFETCH(int, square);
        BoardWindow &board = fixture().desktop->window().board();
        QMdiSubWindow &frame = fixture().desktop->window().board_frame();
        // Frame size minus board size is the room the frame takes up itself. Adding the wanted
        // client size makes the test independent of the window style: from a 440-pixel board, 447
        // makes the frame 7 pixels larger each way.
        frame.resize(frame.size() - board.size() + QSize(client, client));
        QCOMPARE(board.square_size(), square);
        // The board does not keep the odd pixels: asked for 447 it ends up 450 wide and high.
        QCOMPARE(board.size(), QSize(10 * square, 10 * square));
        QCOMPARE(app_settings().square_size, square);
        frame.resize(frame.size() - board.size() + QSize(440, 440));
        QCOMPARE(board.square_size(), 44);
    }

    void commands_move_the_check_marks() {
        Desktop &d = *fixture().desktop;
        d.command(CMD_TIME_5_SEC);
        QVERIFY(is_checked(CMD_TIME_5_SEC) && !is_checked(CMD_TIME_1_SEC));
        QCOMPARE(app_settings().seconds_per_move, 5.0);
        d.command(CMD_TIME_1_SEC);
        QVERIFY(is_checked(CMD_TIME_1_SEC) && !is_checked(CMD_TIME_5_SEC));
        d.command(CMD_TWO_PLAYERS);
        QVERIFY(is_checked(CMD_TWO_PLAYERS) && !is_checked(CMD_NORMAL));
        d.command(CMD_NORMAL);
        QVERIFY(is_checked(CMD_NORMAL) && !is_checked(CMD_TWO_PLAYERS));
        d.command(CMD_BOOK_OFF);
        QVERIFY(is_checked(CMD_BOOK_OFF) && !is_checked(CMD_BOOK_BEST));
        QCOMPARE(app_settings().book_mode, 0);
        d.command(CMD_BOOK_GOOD);
        QVERIFY(is_checked(CMD_BOOK_GOOD) && !is_checked(CMD_BOOK_OFF));
        // Each toggle is sent twice, so the setting ends as it began whatever its first state.
        for (int toggle : {CMD_PONDERING, CMD_SOUND, CMD_INVERT_BOARD, CMD_SQUARE_NUMBERS}) {
            const bool was = is_checked(toggle);
            d.command(toggle);
            QCOMPARE(is_checked(toggle), !was);
            d.command(toggle);
            QCOMPARE(is_checked(toggle), was);
        }
        d.command(CMD_CLOCK_START);
        // Start and stop exclude each other: just one of the two is enabled at a time.
        QVERIFY(!is_enabled(CMD_CLOCK_START) && is_enabled(CMD_CLOCK_STOP));
        d.command(CMD_CLOCK_STOP);
        QVERIFY(is_enabled(CMD_CLOCK_START) && !is_enabled(CMD_CLOCK_STOP));
        // reset leaves the book mode alone, and the language test further down expects the book to
        // be off.
        d.command(CMD_BOOK_OFF);
    }

    void dialogs_and_windows_are_available() {
        for (int command : {CMD_PDN_HEADER, CMD_MAKE_DXP_CONNECTION, CMD_GAME_CLOCK, CMD_ENDGAME_DB_AND_HASHTABLE,
                            CMD_PARALLEL_SEARCH, CMD_GAME_WINDOW, CMD_CLOCK_WINDOW, CMD_STATUS_WINDOW})
            QVERIFY2(is_enabled(command), qPrintable(QString::number(command)));
        fixture().desktop->command(CMD_TWO_PLAYERS);  // refreshes every state
        // Starting a match needs a connected opponent, while waiting for one does not.
        QVERIFY(!is_enabled(CMD_START_MATCH) && is_enabled(CMD_WAIT_FOR_DXP));
        QVERIFY(is_enabled(CMD_LOAD) && is_enabled(CMD_NEW_GAME));
    }

    void damexchange_items_follow_the_connection() {
        Desktop &d = *fixture().desktop;
        DxpConnection &connection = d.connection();
        QVERIFY(is_enabled(CMD_WAIT_FOR_DXP) && !is_enabled(CMD_TERMINATE_CONNECTION));
        d.command(CMD_WAIT_FOR_DXP);
        // The fixture asks for any free port, so the real number is known only once the program
        // listens.
        QTRY_VERIFY_WITH_TIMEOUT(connection.listen_port.load() > 0, 5000);
        QTRY_VERIFY(!is_enabled(CMD_WAIT_FOR_DXP) && is_enabled(CMD_TERMINATE_CONNECTION));
        // An opponent connects.
        const int peer = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(connection.listen_port.load()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The system can complete the connection before the program has accepted it, so success
        // here does not yet mean that the state has changed; that is polled next.
        QCOMPARE(::connect(peer, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        QTRY_COMPARE_WITH_TIMEOUT(connection.state.load(), int(DXP_STATE_CONNECTED), 5000);
        // While connected, waiting again stays disabled and terminating stays possible, as it was
        // during the wait.
        QTRY_VERIFY(!is_enabled(CMD_WAIT_FOR_DXP) && is_enabled(CMD_TERMINATE_CONNECTION));
        QTRY_VERIFY(is_enabled(CMD_START_MATCH));  // the menu follows on the next tick
        d.command(CMD_TERMINATE_CONNECTION);
        QTRY_COMPARE_WITH_TIMEOUT(connection.state.load(), int(DXP_STATE_NONE), 5000);
        QTRY_VERIFY(is_enabled(CMD_WAIT_FOR_DXP) && !is_enabled(CMD_TERMINATE_CONNECTION));
        ::close(peer);
        QCOMPARE(fixture().c().gui_mode, int(NORMAL_MODE));
    }

    void paste_a_fen_and_a_pdn_game_and_copy_the_position() {
        Controller &c = fixture().c();
        fixture().paste("B:W27,K50:B7,K12");
        // A round trip: the kings and the side to move must come back in the same text.
        QCOMPARE(fixture().fen(), std::string("B:W27,K50:B7,K12"));
        QCOMPARE(c.side_to_move, int(BLACK));
        fixture().paste("[Event \"Pasted\"]\n1. 32-28 19-23 2. 28x19 14x23 *\n");
        QCOMPARE(c.history.history_end, 5);
        // Index 22 is square 23, where Black's man lands with 14x23.
        QVERIFY(c.current_position.black & SQUARE_MASK[22]);
        QCOMPARE(c.side_to_move, int(WHITE));
        const std::string fen = fixture().fen();
        fixture().paste("");  // no text: nothing changes
        QCOMPARE(fixture().fen(), fen);
        fixture().desktop->command(CMD_COPY_POSITION);
        const std::string copied = QApplication::clipboard()->text().toStdString();
        // The copied text is a small PDN game: a FEN tag, then the result mark, with CR LF line
        // ends.
        QCOMPARE(copied, "[FEN \"" + fen + "\"]\r\n*\r\n");
        QVERIFY(!fixture().messages.empty());
        // The user is also shown the copied text, as the last message caught by the fixture's
        // hook.
        QCOMPARE(fixture().messages.back().text, copied);
    }

    void load_picks_one_game_of_two() {
        const std::string file = temp_file("two.pdn");
        std::ofstream(file) << "[Event \"first\"]\n1. 32-28 *\n\n[Event \"second\"]\n1. 33-29 19-24 *\n";
        Desktop &d = *fixture().desktop;
        std::vector<std::string> offered;
        // Loading must ask with save false. A request to save would get an empty name and no game
        // would be loaded.
        d.choose_pdn_file = [&](bool save) { return save ? std::string() : file; };
        d.choose_game = [&](const std::vector<std::string> &games) {
            offered = games;
            // The choice counts from 0, so 1 is the second game.
            return 1;
        };
        d.command(CMD_LOAD);
        // The hooks refer to locals of this test, so they are cleared before the checks, which may
        // return early.
        d.choose_pdn_file = nullptr;
        d.choose_game = nullptr;
        QCOMPARE(offered.size(), std::size_t(2));
        QCOMPARE(fixture().c().info.event, std::string("second"));
        // The start position and the two half moves 33-29 and 19-24 make 3; the first game would
        // give 2.
        QCOMPARE(fixture().c().history.history_end, 3);
        QVERIFY(fixture().c().current_position.black & SQUARE_MASK[23]);
    }

    void a_file_over_25_million_bytes_is_refused() {
        const std::string file = temp_file("big.pdn");
        std::ofstream(file) << "[Event \"big\"]\n1. 32-28 *\n";
        // The file begins with a valid game and is then stretched to 30,000,000 bytes, so its size
        // is the reason left to refuse it.
        std::filesystem::resize_file(file, 30'000'000);
        // A position unlike the start position, so that both a loaded game and a cleared board
        // would be noticed.
        fixture().paste("W:W31:B20");
        Desktop &d = *fixture().desktop;
        d.choose_pdn_file = [&](bool) { return file; };
        d.command(CMD_LOAD);
        d.choose_pdn_file = nullptr;
        std::filesystem::remove(file);
        // reset emptied the list, so exactly one message means that the refusal was reported once.
        QCOMPARE(fixture().messages.size(), std::size_t(1));
        QCOMPARE(fixture().messages[0].text, std::string("File is too big!"));
        QCOMPARE(fixture().fen(), std::string("W:W31:B20"));
    }

    void save_appends_the_game() {
        const std::string file = temp_file("saved.pdn");
        fixture().paste("[Event \"Saved\"]\n1. 32-28 19-23 *\n");
        Desktop &d = *fixture().desktop;
        // The mirror image of loading: only a request to save gets the file name.
        d.choose_pdn_file = [&](bool save) { return save ? file : std::string(); };
        d.command(CMD_SAVE);
        d.command(CMD_SAVE);
        d.choose_pdn_file = nullptr;
        std::ifstream in(file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        QVERIFY(text.find("32-28 19-23") != std::string::npos);
        // The second search starts one character after the first find, so it succeeds only if the
        // second save kept what the first had written.
        QVERIFY(text.find("32-28 19-23", text.find("32-28 19-23") + 1) != std::string::npos);
    }

    void analyze_game_runs_through_the_game_and_opens_the_file() {
        Desktop &d = *fixture().desktop;
        Controller &c = fixture().c();
        std::string opened;
        // Takes the place of opening the file for the user and records the path instead.
        d.view().open_file_hook = [&](const std::string &path) { opened = path; };
        fixture().paste("1. 32-28 19-23 2. 28x19 14x23 *\n");
        d.command(CMD_ANALYZE_GAME);
        QVERIFY(is_enabled(CMD_CANCEL_ANALYZE) && !is_enabled(CMD_ANALYZE_GAME));
        // The return to normal mode marks the end of the analysis.
        QTRY_VERIFY_WITH_TIMEOUT(c.gui_mode == NORMAL_MODE, 30000);
        d.view().open_file_hook = nullptr;
        QCOMPARE(opened, analysis_file_path());
        std::ifstream in(opened);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        QVERIFY(text.find("28x19") != std::string::npos);
        QVERIFY(is_enabled(CMD_ANALYZE_GAME) && !is_enabled(CMD_CANCEL_ANALYZE));
    }

    void without_the_option_file_no_autoconnect_and_never_test_items() {
        QVERIFY(!fixture().desktop->option_file_present());
        std::vector<int> ids;
        std::vector<QMenu *> menus;
        for (QAction *a : fixture().desktop->window().menuBar()->actions())
            if (a->menu()) menus.push_back(a->menu());
        // Walks the menus with a stack instead of recursion: submenus are pushed, separators
        // skipped, and the command ids of the other items collected.
        while (!menus.empty()) {
            QMenu *m = menus.back();
            menus.pop_back();
            for (QAction *a : m->actions()) {
                if (a->menu()) menus.push_back(a->menu());
                else if (!a->isSeparator()) ids.push_back(a->data().toInt());
            }
        }
        for (int absent : {40133, 40035, 40045, 40051}) QVERIFY(std::find(ids.begin(), ids.end(), absent) == ids.end());
        // An item known to exist must be found too, or an empty list of ids would pass the check
        // above.
        QVERIFY(std::find(ids.begin(), ids.end(), int(CMD_START_MATCH)) != ids.end());
        QCOMPARE(app_settings2().match_incremental_time, std::uint8_t(0));
    }

    void closing_saves_the_settings_only_when_asked() {
        Desktop &d = *fixture().desktop;
        const Settings kept = app_settings();
        // Reading the stored value overwrites the settings in memory, so they are put back from
        // the kept copy after each use.
        const auto stored_clock_moves = [] {
            load_settings_from(settings_folder());
            return app_settings().clock_moves;
        };
        app_settings().save_on_exit = 0;
        app_settings().clock_moves = 77;
        d.window().close();
        // The 77 existed only in memory, so the stored value must still be the one from before.
        QCOMPARE(stored_clock_moves(), kept.clock_moves);
        app_settings() = kept;
        // Closing only hides the shared window; it must be up again for the next step and the
        // later tests.
        d.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&d.window()));
        app_settings().save_on_exit = 1;
        app_settings().clock_moves = 78;
        d.window().close();
        QCOMPARE(stored_clock_moves(), 78);
        // Closing also records the window's size, which comes back with the loaded settings.
        QCOMPARE(app_settings().frame_window.width, d.window().width());
        app_settings() = kept;
        d.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&d.window()));
    }

    // Last: it changes the language (and back).
    void the_menu_follows_the_language() {
        Desktop &d = *fixture().desktop;
        QMenuBar *bar = d.window().menuBar();
        d.command(CMD_LANGUAGE_DUTCH);
        QCOMPARE(bar->actions().at(0)->text(), QString("&Spel"));
        QCOMPARE(bar->actions().at(1)->text(), QString("Bewerken"));
        QCOMPARE(d.window().menu().action(CMD_NEW_GAME)->text(), QString("&Nieuwe partij"));
        // The key after the tab is part of the item's text and must survive the translation.
        QCOMPARE(d.window().menu().action(CMD_PASTE)->text(), QString("Plakken van klembord\tCtrl+V"));
        QCOMPARE(d.window().menu().action(CMD_COPY_GAME)->text(), QString("Partij naar klembord\tCtrl+C"));
        QCOMPARE(d.window().tools().action(CMD_BACK_TO_START)->toolTip(), QString("Naar het begin"));
        QVERIFY(is_checked(CMD_LANGUAGE_DUTCH) && !is_checked(CMD_LANGUAGE_ENGLISH));
        QVERIFY(is_checked(CMD_BOOK_OFF) && is_checked(CMD_NORMAL));  // the states survive the translation
        // Later tests compare English texts, for example the one for taking back a move.
        d.command(CMD_LANGUAGE_ENGLISH);
        QCOMPARE(bar->actions().at(0)->text(), QString("&Game"));
        QCOMPARE(d.window().tools().action(CMD_BACK_TO_START)->toolTip(), QString("Back to start"));
        QVERIFY(is_checked(CMD_LANGUAGE_ENGLISH));
    }
};

// Each group of tests has its own function; main calls them one after the other in the same
// program and adds up what they return.
int run_screenshot_tests(int argc, char **argv);
int run_dialog_tests(int argc, char **argv);
int run_language_file_tests(int argc, char **argv);
int run_info_window_tests(int argc, char **argv);
int run_board_mark_tests(int argc, char **argv);
int run_engine_tests(int argc, char **argv);

int main(int argc, char **argv) {
    // Must precede QApplication and start, so that both already see the temporary home in the
    // environment.
    fixture().prepare_home();
    QApplication app(argc, argv);
    fixture().start();
    if (!fixture().desktop) {
        std::fprintf(stderr, "the desktop program did not start\n");
        return 1;
    }
    DesktopTest test;
    // qExec returns the number of failed tests, so the sum is 0 only if every group passed.
    int failed = QTest::qExec(&test, argc, argv);
    failed += run_screenshot_tests(argc, argv);
    failed += run_language_file_tests(argc, argv);
    failed += run_dialog_tests(argc, argv);
    failed += run_info_window_tests(argc, argv);
    failed += run_board_mark_tests(argc, argv);
    failed += run_engine_tests(argc, argv);
    // The fixture is a static and outlives main's locals. Its windows must be destroyed here,
    // while the QApplication still exists.
    fixture().desktop.reset();
    // Comes after the program has gone, so that nothing it writes while closing is left behind.
    std::filesystem::remove_all(fixture().home);
    return failed;
}

#include "desktop_test.moc"
