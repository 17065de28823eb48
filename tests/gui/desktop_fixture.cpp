/*
 * Runs the one desktop program that the GUI tests share and acts on it as a user would.
 * prepare_home comes first, because it points the environment and the settings at a temporary
 * folder; start then creates the program and leaves the pointer empty on failure. Between tests
 * reset brings the shared program back to a known state. The click helpers turn square numbers
 * into mouse events on the board, and paste goes through the clipboard and the menu command.
 */
#include "desktop_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QTest>

#include "app/settings_store.h"
#include "board/fen.h"
#include "game/board_geometry.h"
#include "game/commands.h"

Position position_of(const char *fen) {
    Position p;
    int side = WHITE;
    // The side to move lands in a local that is dropped, so a test that cares about it must check
    // side_to_move itself.
    fen_to_position(fen, p, side);
    return p;
}

DesktopFixture &fixture() {
    static DesktopFixture f;
    return f;
}

void DesktopFixture::prepare_home() {
    // The process id keeps two runs at the same time out of each other's folder.
    home = (std::filesystem::temp_directory_path() / ("tarnwick_gui_" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home + "/config");
    std::filesystem::create_directories(home + "/Documents");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    ::setenv("XDG_DOCUMENTS_DIR", (home + "/Documents").c_str(), 1);
    app_settings() = Settings{};
    app_settings().hash_mb = 4;
    app_settings().wld_enable = 0;
    app_settings().book_mode = 0;
    app_settings().time_command = CMD_TIME_1_SEC;
    app_settings().seconds_per_move = 1;
    app_settings3().animate_moves = 0;  // pictures right after a move show it played
    save_settings();
}

void DesktopFixture::start() {
    DesktopOptions options;
    options.quiet = true;
    options.dxp_port = 0;  // any free port
    desktop = Desktop::start(options);
    if (!desktop) return;
    // The network run must not quietly test the pattern evaluation twice.
    const char *eval = std::getenv("TARNWICK_EVAL");
    // Dropping the program here makes main stop with exit code 1 before a test runs.
    if (eval && std::string(eval) == "network" && !desktop->controller().engine->has_network()) {
        std::fprintf(stderr, "the network run's desktop program evaluates with the pattern weights\n");
        desktop.reset();
        return;
    }
    // Dialogs are confirmed unchanged unless a test fills them in.
    desktop->run_dialog = [](QDialog &d) {
        // No event loop runs for the dialog: accept() sets the result at once and the caller gets
        // it back.
        d.accept();
        return d.result();
    };
    desktop->view().message_hook = [this](const std::string &text, const std::string &caption, MessageKind) {
        messages.push_back({text, caption});
    };
    if (!QTest::qWaitForWindowExposed(&desktop->window())) std::fprintf(stderr, "the window was never shown\n");
}

void DesktopFixture::reset() {
    // A search left over from the last test gets up to 10 seconds to end before the new game is
    // set up.
    run_command(c(), CMD_NORMAL);
    c().search.wait_idle(10000);
    run_command(c(), CMD_NEW_GAME);
    app_settings().seconds_per_move = 0.05;
    app_settings().invert_board = 0;
    desktop->window().board().set_square_size(44);
    messages.clear();
}

QPoint DesktopFixture::square_centre(int number) const {
    const int s = desktop->window().board().square_size();
    // Size and inversion are read on each call, so clicks stay right after either changes. With
    // 44-pixel squares, column 3 and row 6 give the point (154, 286).
    const ScreenSquare at = square_on_screen(number - 1, app_settings().invert_board == 1);
    return QPoint(at.column * s + s / 2, at.row * s + s / 2);
}

void DesktopFixture::left_click(int number) {
    QTest::mouseClick(&desktop->window().board(), Qt::LeftButton, Qt::NoModifier, square_centre(number));
}

void DesktopFixture::right_click(int number) {
    QTest::mouseClick(&desktop->window().board(), Qt::RightButton, Qt::NoModifier, square_centre(number));
}

void DesktopFixture::paste(const std::string &text) {
    QApplication::clipboard()->setText(QString::fromStdString(text));
    desktop->command(CMD_PASTE);
}

std::string DesktopFixture::fen() const {
    const Controller &ctl = fixture().desktop->controller();
    return position_to_fen(ctl.current_position, ctl.side_to_move);
}
