/*
 * Carries the controller's output to the widgets of the frame window and its requests to the
 * desktop. Texts are converted to Qt strings where a Qt call needs them, and each kind of output
 * goes to its own widget. Message boxes and the opening of files go to a hook instead when one is
 * set. The calls touch widgets directly, so they belong on the user-interface thread.
 */
#include "gui/qt_view.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QSoundEffect>
#include <QUrl>
#include <QTextEdit>

#include "app/folders.h"
#include "gui/evaluation_view.h"
#include "gui/info_text.h"
#include "gui/info_windows.h"
#include "gui/main_window.h"
#include "platform/program_file.h"

// Only a reference is kept, so the window must outlive the view.
QtView::QtView(MainWindow &w) : w_(w) {}

// Defined here because the header only declares QSoundEffect, and destroying the unique_ptr needs
// the complete type.
QtView::~QtView() = default;

void QtView::status_bar(const std::string &text) { w_.set_status_text(QString::fromStdString(text)); }

// The side to move is ignored; the board is shown from the position and the clicks.
void QtView::redraw_board(const Position &p, int, const ClickList &clicks) { w_.board().show_board(p, clicks); }

void QtView::game_window(const std::string &text, std::size_t mark_begin, std::size_t mark_end) {
    // Kept as it was given, so game_text() need not read it back from the widget.
    game_text_ = text;
    InfoWindows &windows = w_.info();
    set_marked_text(windows.box(InfoWindows::GAME), text, mark_begin, mark_end);
    // update() only queues a repaint, so several calls in a row can end in one painting.
    windows.evaluation().update();
}

void QtView::status_window(const std::string &text) {
    set_text(w_.info().box(InfoWindows::STATUS), text);
    w_.info().fit_status_to_text();
}

void QtView::evaluation_changed() { w_.info().evaluation().update(); }

void QtView::ponder_window(const std::string &text) { set_text(w_.info().box(InfoWindows::PONDER), text); }

void QtView::clock_window(const std::string &text) {
    QTextEdit &box = w_.info().box(InfoWindows::CLOCK);
    clear_text(box);
    append_text(box, text);
}

void QtView::dxp_append(const std::string &text) { append_text(w_.info().box(InfoWindows::DXP), text); }

void QtView::dxp_replace_head(std::size_t n, const std::string &text) {
    replace_head(w_.info().box(InfoWindows::DXP), n, text);
}

std::size_t QtView::dxp_length() const { return text_length(w_.info().box(InfoWindows::DXP)); }

void QtView::window_title(const std::string &text) { w_.setWindowTitle(QString::fromStdString(text)); }

void QtView::check_menu_item(int command, bool checked) { w_.menu().set_checked(command, checked); }

void QtView::enable_menu_item(int command, bool enabled) { w_.menu().set_enabled(command, enabled); }

void QtView::toolbar_picture(int command, int image) { w_.tools().set_picture(command, image); }

void QtView::message_box(const std::string &text, const std::string &caption, MessageKind kind) {
    // With a hook set the call returns without waiting for a user.
    if (message_hook) {
        message_hook(text, caption, kind);
        return;
    }
    const QMessageBox::Icon icon = kind == MessageKind::INFO      ? QMessageBox::Information
                                   : kind == MessageKind::WARNING ? QMessageBox::Warning
                                                                  : QMessageBox::Critical;
    QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok, &w_);
    // exec() blocks the caller until the box is closed, but runs its own event loop, so timers and
    // other events still arrive meanwhile.
    box.exec();
}

// The sounds are shipped files, found beside the program (or in its
// installation's share folder) whatever the working folder.
void QtView::play_sound(const std::string &file) {
    // The parts are joined without a separator, so the folder has to end in a slash.
    const std::string path = shipped_files_folder(app_folders().program_folder) + "sounds/" + file;
    const QUrl source = QUrl::fromLocalFile(QString::fromStdString(path));
    if (!sound_) sound_ = std::make_unique<QSoundEffect>();
    // Setting a source makes Qt load the file, so a repeated sound keeps the one already loaded.
    if (sound_->source() != source) sound_->setSource(source);
    sound_->play();
}

// The board is painted at once and stays as it is for the pause.
// The pause keeps the user-interface thread; a move sliding on the board
// goes on meanwhile.
void QtView::pause(int milliseconds) {
    // A fixed end time makes the painting below count as part of the pause instead of adding to
    // it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    BoardWindow &board = w_.board();
    // repaint() paints at once. update() would wait for the event loop, which does not run during
    // the pause.
    board.repaint();
    // Ends when the animation is over or the time is up, whichever comes first.
    while (board.step_animation() && std::chrono::steady_clock::now() < end) {
        board.repaint();
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    // Sleeps for what is left. With pause(20) the loop can wake at 15 and 30 ms; the remainder of
    // -10 ms is then raised to zero.
    std::this_thread::sleep_for(std::max(std::chrono::steady_clock::duration::zero(), end - std::chrono::steady_clock::now()));
}

std::string QtView::clipboard_text() { return QGuiApplication::clipboard()->text().toStdString(); }

void QtView::set_clipboard_text(const std::string &text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void QtView::open_file(const std::string &path) {
    if (open_file_hook) {
        open_file_hook(path);
        return;
    }
    // No shell: the path is one argument, whatever characters it holds.
    QProcess::startDetached("xdg-open", {QString::fromStdString(path)});
}
