// The dialogs as a user meets them: opened from their menu items, filled in
// and closed with OK or Cancel; what they store, what they refuse, how they
// look (screenshots into the build folder) and their language.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTest>

#include "app/builtin_texts.h"
#include "app/dialog_texts.h"
#include "app/languages.h"
#include "app/settings_store.h"
#include "game/match_ballots.h"
#include "game/database_startup.h"
#include "gui/connection_dialog.h"
#include "gui/database_dialog.h"
#include "gui/game_info_dialog.h"
#include "gui/game_selection_dialog.h"
#include "gui/game_time_dialog.h"
#include "gui/match_dialog.h"
#include "gui/parallel_search_dialog.h"
#include "gui/verify_dialog.h"
#include "desktop_fixture.h"

namespace {

// Folder set by the build; picture names are appended after a slash.
const std::string OUT = TW_TEST_OUTPUT;

// Runs the next dialog with `fill`, then closes it with OK (or Cancel).
template <class D>
void next_dialog(std::function<void(D &)> fill, bool ok = true) {
    // The handler stays installed until another replaces it, so it also fills any later dialog of
    // type D. Both arguments are captured by value because it runs after this function has
    // returned; locals that the caller's fill refers to must live until the command is done.
    fixture().desktop->run_dialog = [fill, ok](QDialog &dialog) {
        auto *d = dynamic_cast<D *>(&dialog);
        if (!d) {
            // A warning does not fail the test. The wrong dialog is rejected so that the command
            // can return, and the comparisons after the command have to notice that nothing was
            // filled in.
            qWarning("an unexpected dialog opened");
            dialog.reject();
            return dialog.result();
        }
        fill(*d);
        // No event loop is entered here: fill runs, the dialog is closed, and its own result() is
        // handed back instead of an assumed one, since accept() is virtual and a dialog may decide
        // otherwise.
        ok ? dialog.accept() : dialog.reject();
        return dialog.result();
    };
}

void save_picture(QWidget &w, const std::string &name) {
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) qWarning("not shown: %s", name.c_str());
    // QVERIFY returns from this helper only. The test is marked as failed, but its function goes
    // on after the call, and the widget stays shown.
    QVERIFY(w.grab().save(QString::fromStdString(OUT + "/" + name)));
    w.hide();
}

// The cast is unchecked, so the id has to belong to a button of that dialog.
QString button_text(TranslatedDialog &d, int id) { return static_cast<QAbstractButton *>(d.control(id))->text(); }

// For a listening socket, readable means that a connection waits to be accepted. With 0
// milliseconds it only asks and returns at once; a timeout (0) and an error (-1) both give false.
bool readable(int fd, int milliseconds) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, milliseconds) == 1;
}

bool is_enabled(int command) {
    QAction *a = fixture().desktop->window().menu().action(command);
    // A command without a menu action counts as disabled.
    return a && a->isEnabled();
}

}  // namespace

// Most tests follow one path: install a handler for the dialog, send the menu command through the
// desktop, then compare the settings, the game header or the recorded message boxes. Dialogs are
// also built directly where only their contents or look matter. Qt Test runs the slots in the
// order of declaration, with init() and cleanup() around each one, and all of them share the one
// fixture.
class DialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { fixture().reset(); }
    void cleanup() {
        // Handlers may refer to locals of the test that installed them, so none may outlive it.
        // This runs after a failed test too, as does the return to English below, whereas the last
        // lines of a test are skipped when a check fails.
        fixture().desktop->run_dialog = [](QDialog &d) {
            d.accept();
            return d.result();
        };
        set_current_language(CMD_LANGUAGE_ENGLISH);
    }

    void the_dialog_items_are_enabled() {
        for (int command : {CMD_GAME_CLOCK, CMD_PARALLEL_SEARCH, CMD_PDN_HEADER, CMD_MAKE_DXP_CONNECTION})
            QVERIFY2(is_enabled(command), qPrintable(QString::number(command)));
        QVERIFY(!is_enabled(CMD_START_MATCH));  // only while connected
        QVERIFY(is_enabled(CMD_ENDGAME_DB_AND_HASHTABLE));
    }

    void game_time_shows_minutes_without_needless_decimals() {
        Settings &s = app_settings();
        // The dialog takes its values when it is constructed, so the setting has to be changed
        // before each of the two dialogs is made.
        s.clock_minutes = 7.0;
        GameTimeDialog seven(&fixture().desktop->window());
        QCOMPARE(seven.minutes_edit()->text(), QString("7"));
        s.clock_minutes = 7.5;
        GameTimeDialog seven_and_a_half(&fixture().desktop->window());
        QCOMPARE(seven_and_a_half.minutes_edit()->text(), QString("7.5"));
        save_picture(seven_and_a_half, "dialog_125_game_time.png");
    }

    void the_increment_box_switches_the_edits_at_once() {
        // Mode 0 uses moves and minutes, mode 1 the initial time and the increment, and just one
        // pair can be edited at a time. The mode is set here so that the first click surely leads
        // to 1 and the second back to 0.
        app_settings2().increment_mode = 0;
        GameTimeDialog d(&fixture().desktop->window());
        QVERIFY(d.moves_edit()->isEnabled() && d.minutes_edit()->isEnabled());
        QVERIFY(!d.initial_edit()->isEnabled() && !d.increment_edit()->isEnabled());
        d.increment_box()->click();
        QVERIFY(!d.moves_edit()->isEnabled() && !d.minutes_edit()->isEnabled());
        QVERIFY(d.initial_edit()->isEnabled() && d.increment_edit()->isEnabled());
        QCOMPARE(int(app_settings2().increment_mode), 1);  // stored before OK
        d.reject();
        QCOMPARE(int(app_settings2().increment_mode), 1);  // and kept after Cancel
        d.increment_box()->click();
        QVERIFY(d.moves_edit()->isEnabled() && !d.increment_edit()->isEnabled());
        QCOMPARE(int(app_settings2().increment_mode), 0);
    }

    // 0.05 minutes are 3 seconds, about 0.03 s for each of 90 moves, while 1 minute gives about
    // 0.67 s. The limit named in the message is an average of 0.1 s a move.
    void game_time_accepts_90_moves_in_a_minute_and_refuses_three_seconds() {
        Desktop &d = *fixture().desktop;
        Settings &s = app_settings();
        s.clock_moves = 40;
        s.clock_minutes = 5;
        s.operator_seconds = 3;
        next_dialog<GameTimeDialog>([](GameTimeDialog &g) {
            g.moves_edit()->setText("90");
            g.minutes_edit()->setText("0.05");
            g.operator_edit()->setText("0");
        });
        d.command(CMD_GAME_CLOCK);
        QCOMPARE(fixture().messages.size(), std::size_t(1));
        QCOMPARE(fixture().messages[0].text, std::string(builtin_text(187)));
        // A refusal is all or nothing: the operator time of 0 is acceptable, as the second round
        // shows, yet it is not stored either.
        QCOMPARE(s.clock_moves, 40);
        QCOMPARE(s.clock_minutes, 5.0);
        QCOMPARE(s.operator_seconds, 3);
        QCOMPARE(s.time_command, int(CMD_TIME_1_SEC));

        next_dialog<GameTimeDialog>([](GameTimeDialog &g) {
            g.moves_edit()->setText("90");
            g.minutes_edit()->setText("1");
            g.operator_edit()->setText("0");
        });
        d.command(CMD_GAME_CLOCK);
        // Messages add up during a test, so a count that is still 1 means the second attempt gave
        // none.
        QCOMPARE(fixture().messages.size(), std::size_t(1));
        QCOMPARE(s.clock_moves, 90);
        QCOMPARE(s.clock_minutes, 1.0);
        QCOMPARE(s.operator_seconds, 0);
        QCOMPARE(s.time_command, int(CMD_GAME_CLOCK));
        QCOMPARE(s.game_clock_mode, 1);
        QVERIFY(d.window().menu().action(CMD_GAME_CLOCK)->isChecked());
        // Goes back to the time level that was in force when the test began, as checked after the
        // refusal.
        d.command(CMD_TIME_1_SEC);
    }

    void cancel_stores_nothing() {
        Desktop &d = *fixture().desktop;
        // A copy of the whole record, not a reference, so that one comparison at the end covers
        // all three cancelled dialogs.
        const Settings before = app_settings();
        next_dialog<GameTimeDialog>([](GameTimeDialog &g) { g.moves_edit()->setText("12"); }, false);
        d.command(CMD_GAME_CLOCK);
        // The list runs downwards, so row 0 is 16 threads.
        next_dialog<ParallelSearchDialog>([](ParallelSearchDialog &p) { p.threads_list()->setCurrentIndex(0); }, false);
        d.command(CMD_PARALLEL_SEARCH);
        next_dialog<GameInfoDialog>([](GameInfoDialog &g) { g.event_edit()->setText("not kept"); }, false);
        d.command(CMD_PDN_HEADER);
        QVERIFY(app_settings() == before);
        QCOMPARE(fixture().c().info.event, std::string());
    }

    void parallel_search_sets_the_threads() {
        Desktop &d = *fixture().desktop;
        ParallelSearchDialog shown(&d.window(), 2, 1);
        QCOMPARE(shown.threads_list()->count(), 16);
        QCOMPARE(shown.threads_list()->itemText(0), QString("16"));
        QCOMPARE(shown.threads_list()->currentText(), QString("1"));
        QVERIFY(shown.processors_edit()->isReadOnly());
        save_picture(shown, "dialog_126_parallel_search.png");
        next_dialog<ParallelSearchDialog>([](ParallelSearchDialog &p) { p.threads_list()->setCurrentText("2"); });
        d.command(CMD_PARALLEL_SEARCH);
        QCOMPARE(app_settings().search_threads, 2);
        next_dialog<ParallelSearchDialog>([](ParallelSearchDialog &p) {
            // The reopened dialog must start from the stored number. A failure here leaves only
            // this lambda, so the box would then keep its value and the comparison after the
            // command would fail as well.
            QCOMPARE(p.threads_list()->currentText(), QString("2"));
            p.threads_list()->setCurrentText("1");
        });
        d.command(CMD_PARALLEL_SEARCH);
        QCOMPARE(app_settings().search_threads, 1);
    }

    void game_information_is_stored_on_ok_and_save_waits_for_it() {
        Desktop &d = *fixture().desktop;
        GameInfoDialog shown(&d.window(), fixture().c().info);
        QCOMPARE(shown.date_edit()->text().toStdString(), today_text());  // an empty date is today
        QCOMPARE(shown.result_list()->currentText(), QString("Unknown"));
        QCOMPARE(shown.result_list()->itemText(0), QString("White win"));
        save_picture(shown, "dialog_127_game_information.png");

        next_dialog<GameInfoDialog>([](GameInfoDialog &g) {
            g.event_edit()->setText("Club championship");
            g.white_edit()->setText("Tarnwick");
            // Of the 100 letters typed, the first 79 are kept; the long name is cut and not
            // refused.
            g.black_edit()->setText(QString(100, 'b'));  // more than a header field holds
            g.result_list()->setCurrentIndex(2);
        });
        d.command(CMD_PDN_HEADER);
        const GameInfo &info = fixture().c().info;
        QCOMPARE(info.event, std::string("Club championship"));
        QCOMPARE(info.white_name, std::string("Tarnwick"));
        QCOMPARE(info.black_name, std::string(79, 'b'));
        QCOMPARE(info.date, today_text());
        QCOMPARE(info.result, RESULT_DRAW);

        // Save... asks for the header first; Cancel there saves nothing.
        bool asked_for_file = false;
        // The flag tells whether the save got as far as asking for a file; the empty name gives it
        // nothing to write to. The function refers to a local variable, which is why it is taken
        // away again before the test ends.
        d.choose_pdn_file = [&](bool) {
            asked_for_file = true;
            return std::string();
        };
        next_dialog<GameInfoDialog>([](GameInfoDialog &) {}, false);
        d.command(CMD_SAVE);
        QVERIFY(!asked_for_file);
        next_dialog<GameInfoDialog>([](GameInfoDialog &) {});
        d.command(CMD_SAVE);
        QVERIFY(asked_for_file);
        d.choose_pdn_file = nullptr;
        clear_game_info(fixture().c().info);
    }

    void game_selection_keeps_the_last_choice_and_cancel_resets_it() {
        Desktop &d = *fixture().desktop;
        const std::string file = fixture().home + "/three.pdn";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any load reads it.
        std::ofstream(file) << "[Event \"one\"]\n1. 32-28 *\n\n[Event \"two\"]\n1. 33-29 *\n\n"
                               "[Event \"three\"]\n1. 34-30 *\n";
        d.choose_pdn_file = [&](bool) { return file; };
        // -2 is neither a row nor the -1 that means no selection, so a dialog that never opened
        // cannot pass for one with nothing selected.
        int shown_selection = -2;
        int shown_lines = 0;
        // Loads the file once and closes the selection dialog with the given answer. A row of -1
        // leaves the selection as the dialog offered it.
        auto choose = [&](int row, bool ok) {
            next_dialog<GameSelectionDialog>(
                [&, row](GameSelectionDialog &g) {
                    // Read before the row is changed, so it is what the dialog remembered and not
                    // what this call picks.
                    shown_selection = g.selected_row();
                    shown_lines = g.list()->count();
                    if (row >= 0) g.list()->setCurrentRow(row);
                },
                ok);
            d.command(CMD_LOAD);
        };
        choose(1, true);
        QCOMPARE(shown_lines, 3);
        QCOMPARE(shown_selection, -1);  // nothing chosen before
        QCOMPARE(fixture().c().info.event, std::string("two"));
        QCOMPARE(d.window().status_text(), QString("3 games read"));
        choose(-1, true);
        QCOMPARE(shown_selection, 1);  // the last choice again
        QCOMPARE(fixture().c().info.event, std::string("two"));
        choose(2, false);
        // Row 1 is still offered because the OK before it confirmed it unchanged. This call picks
        // row 2 but cancels, so neither 2 nor 1 is remembered and the next dialog starts with -1.
        QCOMPARE(shown_selection, 1);
        QCOMPARE(fixture().c().info.event, std::string("two"));  // Cancel loads nothing
        choose(-1, false);
        QCOMPARE(shown_selection, -1);  // and forgot the choice
        d.choose_pdn_file = nullptr;

        std::vector<std::string> lines;
        for (int i = 0; i < 12; ++i) lines.push_back("[Event \"Game " + std::to_string(i + 1) + "\"] [White \"W\"] [Black \"B\"] 1. 32-28 19-23 *");
        GameSelectionDialog shown(&d.window(), lines, 3);
        save_picture(shown, "dialog_128_select_game.png");
    }

    void connection_stores_the_host_and_reports_a_failed_attempt() {
        Desktop &d = *fixture().desktop;
        ConnectionDialog shown(&d.window(), app_settings().dxp_host);
        QCOMPARE(shown.host_edit()->text(), QString(app_settings().dxp_host));
        QCOMPARE(shown.host_edit()->maxLength(), 50);
        save_picture(shown, "dialog_117_connection.png");
        // Port 0 on loopback: nobody can listen there, so the attempt fails.
        d.connection().port = 0;
        next_dialog<ConnectionDialog>([](ConnectionDialog &c) { c.host_edit()->setText("  127.0.0.2 "); });
        d.command(CMD_MAKE_DXP_CONNECTION);
        // The host is stored without the spaces around it, and it stays stored although the
        // attempt failed.
        QCOMPARE(std::string(app_settings().dxp_host), std::string("127.0.0.2"));
        QCOMPARE(fixture().messages.size(), std::size_t(1));
        QCOMPARE(fixture().messages[0].text, std::string(builtin_text(158)));
        QCOMPARE(fixture().messages[0].caption, std::string(builtin_text(159)));
        QCOMPARE(d.connection().state.load(), int(DXP_STATE_NONE));
        set_text_field(app_settings().dxp_host, "127.0.0.1");
    }

    void a_connection_made_by_the_dialog_starts_a_checked_match() {
        Desktop &d = *fixture().desktop;
        // A peer listening on a loopback port chosen now.
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port given to bind() is 0 and the system picks a free one. getsockname()
        // then writes the real port back into the same structure, in network byte order, hence the
        // ntohs() below.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        // Once the socket listens, the system completes a connection by itself. The command can
        // therefore connect before this same thread gets to accept().
        QCOMPARE(::listen(listener, 1), 0);
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
        const int port_before = d.connection().port;
        d.connection().port = ntohs(address.sin_port);
        next_dialog<ConnectionDialog>([](ConnectionDialog &c) { c.host_edit()->setText("127.0.0.1"); });
        d.command(CMD_MAKE_DXP_CONNECTION);
        // Waiting with a limit first keeps accept() from blocking the test for good if nobody
        // connects.
        QVERIFY(readable(listener, 5000));
        const int peer = ::accept(listener, nullptr, nullptr);
        QVERIFY(peer >= 0);
        QCOMPARE(d.connection().state.load(), int(DXP_STATE_CONNECTED));
        QVERIFY(fixture().messages.empty());
        // The menu item need not follow the connection at once; this form of the check keeps
        // handling events while it waits.
        QTRY_VERIFY(is_enabled(CMD_START_MATCH));

        // A refused time control starts nothing.
        next_dialog<MatchDialog>([](MatchDialog &m) { m.second_time_edit()->setText("0"); });
        d.command(CMD_START_MATCH);
        QCOMPARE(fixture().messages.size(), std::size_t(1));
        QCOMPARE(fixture().messages[0].text, std::string(builtin_text(TEXT_TOO_FEW_MOVES)));
        // The refusal leaves the connection up, so the same command can be given again with better
        // values.
        QCOMPARE(fixture().c().gui_mode, int(NORMAL_MODE));

        next_dialog<MatchDialog>([](MatchDialog &m) {
            m.source_list()->setCurrentIndex(MATCH_SOURCE_TWO_MOVE);
            m.repeat_edit()->setText("1");
            // With the plain time control the first field is minutes and the second moves: 5
            // minutes for 75 moves, 4 seconds a move. The match takes over the game clock
            // settings, as the checks below show.
            m.first_time_edit()->setText("5");
            m.second_time_edit()->setText("75");
        });
        d.command(CMD_START_MATCH);
        QCOMPARE(fixture().c().gui_mode, int(DXP_MODE));
        QCOMPARE(app_settings().clock_moves, 75);
        QCOMPARE(app_settings().time_command, int(CMD_GAME_CLOCK));
        char request[128] = {};
        // Asks without waiting, again and again, and lets events be handled in between. One long
        // poll() would hold up the thread in which the program itself runs.
        QVERIFY(QTest::qWaitFor([peer] { return readable(peer, 0); }, 5000));
        // One byte less than the buffer is read, so the text always ends in a zero.
        QVERIFY(::recv(peer, request, sizeof request - 1, 0) > 0);
        QCOMPARE(request[0], 'R');  // the first game request
        d.command(CMD_TERMINATE_CONNECTION);
        // The sockets are closed only after the program has ended the connection on its side, so
        // that the end comes from the command and not from a vanished peer.
        QTRY_COMPARE_WITH_TIMEOUT(d.connection().state.load(), int(DXP_STATE_NONE), 5000);
        ::close(peer);
        ::close(listener);
        d.connection().port = port_before;
        d.command(CMD_TIME_1_SEC);
    }

    void the_match_dialog_shows_the_chosen_time_control() {
        Desktop &d = *fixture().desktop;
        MatchSetup setup;
        setup.minutes = 7.0;
        setup.moves = 90;
        setup.initial_seconds = 60;
        setup.increment_seconds = 0.5;
        // The last two arguments decide what is offered: true makes the incremental choice
        // available, and 10 leaves a match that can be resumed, unlike the 158 further down.
        MatchDialog offered(&d.window(), setup, true, 10);
        QCOMPARE(offered.source_list()->count(), 3);
        QCOMPARE(offered.source_list()->itemText(2), QString("read from PDN file"));
        QCOMPARE(offered.first_time_edit()->text(), QString("7"));
        QCOMPARE(offered.second_time_edit()->text(), QString("90"));
        QVERIFY(offered.resume_box()->isEnabled() && !offered.resume_box()->isChecked());
        // The same two edits change their meaning with the box: 7 minutes and 90 moves become 60.0
        // seconds and an increment of 0.500.
        offered.incremental_box()->click();
        QCOMPARE(offered.first_time_edit()->text(), QString("60.0"));
        QCOMPARE(offered.second_time_edit()->text(), QString("0.500"));
        QVERIFY(offered.form().incremental);
        offered.repeat_edit()->setText("0");
        offered.first_time_edit()->setText("-1");
        // Read into a copy, because the second dialog is built from the same setup. Repeat is 0 as
        // well, but the negative time is what gets reported.
        MatchSetup read = setup;
        QCOMPARE(read_match_form(offered.form(), read), int(TEXT_NEGATIVE_TIME));
        offered.incremental_box()->click();
        save_picture(offered, "dialog_118_match.png");
        // Without the option file there is no incremental choice; a finished
        // ballot match is not offered for resuming.
        MatchDialog plain(&d.window(), setup, false, 158);
        // A child of a hidden window is never visible, so without showing the dialog the next
        // check would pass for any box.
        plain.show();
        QVERIFY(!plain.incremental_box()->isVisible());
        QVERIFY(!plain.resume_box()->isEnabled());
        // The choice to resume follows the source list: 158 rules it out for the ballots, not for
        // games from a PDN file.
        plain.source_list()->setCurrentIndex(MATCH_SOURCE_PDN);
        QVERIFY(plain.resume_box()->isEnabled());
        plain.hide();
    }

    void database_options_check_browse_and_refuse() {
        Desktop &d = *fixture().desktop;
        Settings &s = app_settings();
        set_text_field(s.wld_directory, "/nowhere");
        const std::string browsed = TW_WLD_DATABASE;
        std::string browse_title, stored_when_browsing;
        // Check Dir. and Browse... store the directory at once, even when the
        // dialog is then cancelled.
        next_dialog<DatabaseDialog>(
            [&](DatabaseDialog &db) {
                db.choose_folder = [&](const std::string &title, const std::string &start) {
                    browse_title = title;
                    stored_when_browsing = app_settings().wld_directory;
                    // Answers only when browsing starts from the directory just typed. With any
                    // other start the database would not be found and the message below would
                    // differ.
                    return start == "/typed" ? browsed : std::string();
                };
                db.wld_edit()->setText("/typed");
                // The order matters. 1017 browses: it stores "/typed", asks the function above and
                // puts the chosen folder into the edit. 1013 then checks and stores that folder,
                // which gives the one message.
                db.click_control(1017);
                db.click_control(1013);
            },
            false);
        d.command(CMD_ENDGAME_DB_AND_HASHTABLE);
        QCOMPARE(browse_title, std::string("Choose the WLD database directory"));
        QCOMPARE(stored_when_browsing, std::string("/typed"));
        QCOMPARE(std::string(s.wld_directory), browsed);  // the folder chosen, stored by Check Dir.
        QCOMPARE(fixture().messages.size(), std::size_t(1));
        QCOMPARE(fixture().messages[0].text, std::string("WLD database found with 4 pieces."));
        QCOMPARE(fixture().messages[0].caption, std::string("WLD Endgame Database Check"));

        const Settings before = s;
        next_dialog<DatabaseDialog>([](DatabaseDialog &db) {
            db.cache_edit()->setText("-5");
            // A valid choice next to the bad cache size, to show that a refusal stores neither.
            db.hash_list()->setCurrentIndex(5);
        });
        d.command(CMD_ENDGAME_DB_AND_HASHTABLE);
        QCOMPARE(fixture().messages.back().text, std::string(builtin_text(TEXT_NEGATIVE_CACHE)));
        QVERIFY(s == before);

        DatabaseDialog shown(&d.window(), s);
        QCOMPARE(shown.pieces_list()->itemText(0), QString("No limit"));
        QCOMPARE(shown.init_list()->itemText(1), QString("in parallel with search"));
        QCOMPARE(shown.hash_list()->currentText(), QString::number(s.hash_mb));
        shown.refresh_verify_button();
        QVERIFY(!shown.verify_button()->isEnabled());  // no function says it may
        save_picture(shown, "dialog_119_database.png");
        set_text_field(s.wld_directory, "");
    }

    void verification_reports_every_file_and_can_be_stopped() {
        Desktop &d = *fixture().desktop;
        // Without a ready database the dialog is finished at once and empty.
        {
            VerifyDialog none(&d.window(), {});
            QVERIFY(none.finished() && none.text()->toPlainText().isEmpty());
            QVERIFY(none.ok_button()->isEnabled() && !none.cancel_button()->isEnabled());
        }
        // A copy, so the database is started with these values while the program's own settings
        // stay as they are.
        Settings s = app_settings();
        s.wld_enable = 1;
        s.wld_parallel_init = 0;
        set_text_field(s.wld_directory, TW_WLD_DATABASE);
        // The search has to be idle before the engine's databases are changed under it.
        QVERIFY(d.controller().search.wait_idle(10000));
        d.databases().start(d.engine(), s);
        bool verify_was_possible = false;
        QString report;
        bool verify_finished = false;
        // This handler is entered twice, one call inside the other: clicking Verify in the
        // database dialog opens the verify dialog, which runs to its end here before the click
        // returns and the outer dialog is rejected.
        d.run_dialog = [&](QDialog &dialog) -> int {
            if (auto *db = dynamic_cast<DatabaseDialog *>(&dialog)) {
                db->refresh_verify_button();
                verify_was_possible = db->verify_button()->isEnabled();
                if (verify_was_possible) db->verify_button()->click();
                dialog.reject();
            } else if (auto *v = dynamic_cast<VerifyDialog *>(&dialog)) {
                // Handles events while the files are checked, for at most 20 seconds; the report
                // and the picture are taken afterwards so that they show the whole outcome.
                verify_finished = QTest::qWaitFor([v] { return v->finished(); }, 20000);
                report = v->text()->toPlainText();
                save_picture(*v, "dialog_130_verify.png");
                dialog.accept();
            }
            return dialog.result();
        };
        d.command(CMD_ENDGAME_DB_AND_HASHTABLE);
        QVERIFY(verify_was_possible && verify_finished);
        QVERIFY2(report.contains("db4.cpr1") && report.contains(" OK"), qPrintable(report));
        QVERIFY2(report.trimmed().endsWith("No errors"), qPrintable(report));

        // Cancel at once: the dialog closes and its thread ends.
        d.run_dialog = [&](QDialog &dialog) {
            if (auto *db = dynamic_cast<DatabaseDialog *>(&dialog)) db->verify_button()->click();
            else if (auto *v = dynamic_cast<VerifyDialog *>(&dialog)) v->cancel_button()->click();
            dialog.reject();
            return dialog.result();
        };
        QElapsedTimer stopped;
        stopped.start();
        d.command(CMD_ENDGAME_DB_AND_HASHTABLE);
        // The time covers both dialogs, from the command until the verify dialog is gone, so a
        // cancel that waited long for its thread would show here.
        QVERIFY(stopped.elapsed() < 5000);
        d.databases().close(d.engine());
    }

    // Last: the language changes (and comes back).
    void dutch_translates_menus_dialogs_and_window_titles() {
        Desktop &d = *fixture().desktop;
        QMenuBar *bar = d.window().menuBar();
        QWidget game_window;
        game_window.setWindowTitle("Game");
        // The window is a local of this test and the desktop keeps hold of it, so it has to be
        // unregistered before the function ends. The same goes for the hook below, which
        // pop_back() removes because it was added last.
        d.window().register_info_window(InfoWindow::GAME, &game_window);
        int hook_calls = 0;
        d.window().language_hooks.push_back([&] { ++hook_calls; });

        d.command(CMD_LANGUAGE_DUTCH);
        QCOMPARE(bar->actions().at(0)->text(), QString("&Spel"));
        QCOMPARE(d.window().menu().action(CMD_GAME_CLOCK)->text(), QString("Partijklok..."));
        // The part after the tab is the shortcut, which stays the same in every language.
        QCOMPARE(d.window().menu().action(CMD_PASTE)->text(), QString("Plakken van klembord\tCtrl+V"));
        QCOMPARE(game_window.windowTitle(), QString("Partij"));
        QCOMPARE(d.window().board_frame().windowTitle(), QString("Bord"));
        QCOMPARE(hook_calls, 1);
        GameTimeDialog dutch(&d.window());
        QCOMPARE(dutch.windowTitle(), QString("Partijtijd"));
        QCOMPARE(button_text(dutch, CONTROL_CANCEL), QString("Annuleren"));
        QCOMPARE(dutch.increment_box()->text(), QString("Tijd met toeslag"));
        save_picture(dutch, "dialog_125_game_time_dutch.png");
        // 0.01 minutes are 0.6 seconds, too little for 7 moves or more at 0.1 s each.
        next_dialog<GameTimeDialog>([](GameTimeDialog &g) { g.minutes_edit()->setText("0.01"); });
        d.command(CMD_GAME_CLOCK);
        QCOMPARE(fixture().messages.back().text,
                 std::string("De gemiddelde tijd per zet kan niet minder dan 0,1 seconde zijn"));
        save_menus(d, "dutch");
        d.command(CMD_LANGUAGE_RUSSIAN);
        QCOMPARE(bar->actions().at(0)->text(), QString::fromUtf8("&Партия"));
        save_menus(d, "russian");

        d.command(CMD_LANGUAGE_ENGLISH);
        QCOMPARE(bar->actions().at(0)->text(), QString("&Game"));
        QCOMPARE(d.window().menu().action(CMD_GAME_CLOCK)->text(), QString("Game clock..."));
        QCOMPARE(game_window.windowTitle(), QString("Game"));
        QCOMPARE(d.window().board_frame().windowTitle(), QString("Board"));
        QCOMPARE(hook_calls, 3);  // Dutch, Russian, English
        // A new dialog takes the language in force when it is made, so a fresh one is built after
        // each change that is checked.
        GameTimeDialog english(&d.window());
        QCOMPARE(english.windowTitle(), QString("Game Time"));
        QCOMPARE(button_text(english, CONTROL_CANCEL), QString("Cancel"));
        d.window().register_info_window(InfoWindow::GAME, nullptr);
        d.window().language_hooks.pop_back();
    }

private:
    // The main window and the Game and Options menus opened, as PNG files.
    void save_menus(Desktop &d, const std::string &language) {
        const std::string prefix = OUT + "/menus_" + language;
        QVERIFY(d.window().grab().save(QString::fromStdString(prefix + "_window.png")));
        const struct {
            int position;
            const char *name;
        } menus[] = {{0, "_game.png"}, {3, "_options.png"}};
        for (const auto &m : menus) {
            QMenu *menu = d.window().menuBar()->actions().at(m.position)->menu();
            // popup() returns at once, where exec() would wait for a choice and never reach the
            // picture. It wants screen coordinates, hence the mapping.
            menu->popup(d.window().mapToGlobal(QPoint(0, 0)));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            QVERIFY(menu->grab().save(QString::fromStdString(prefix + m.name)));
            menu->hide();
        }
    }
};

int run_dialog_tests(int argc, char **argv) {
    DialogTest test;
    // Returns the number of failed tests, 0 when all passed. The tests create widgets, so the
    // application object must exist before this is called.
    return QTest::qExec(&test, argc, argv);
}

#include "dialog_test.moc"
