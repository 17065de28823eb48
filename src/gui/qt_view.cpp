#include "gui/qt_view.h"

#include <chrono>
#include <thread>

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

#include "gui/main_window.h"

void QtView::status_bar(const std::string &text) { w_.set_status_text(QString::fromStdString(text)); }

void QtView::redraw_board(const Position &p, int, const ClickList &clicks) { w_.board().show_board(p, clicks); }

void QtView::game_window(const std::string &text, std::size_t, std::size_t) { game_text_ = text; }

void QtView::dxp_replace_head(std::size_t n, const std::string &text) {
    dxp_text_.replace(0, std::min(n, dxp_text_.size()), text);
}

void QtView::window_title(const std::string &text) { w_.setWindowTitle(QString::fromStdString(text)); }

void QtView::check_menu_item(int command, bool checked) { w_.menu().set_checked(command, checked); }

void QtView::enable_menu_item(int command, bool enabled) { w_.menu().set_enabled(command, enabled); }

void QtView::toolbar_picture(int command, int image) { w_.tools().set_picture(command, image); }

void QtView::message_box(const std::string &text, const std::string &caption, MessageKind kind) {
    if (message_hook) {
        message_hook(text, caption, kind);
        return;
    }
    const QMessageBox::Icon icon = kind == MessageKind::INFO      ? QMessageBox::Information
                                   : kind == MessageKind::WARNING ? QMessageBox::Warning
                                                                  : QMessageBox::Critical;
    QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok, &w_);
    box.exec();
}

void QtView::play_sound(const std::string &file) { QProcess::startDetached("aplay", {"-q", QString::fromStdString(file)}); }

// The board is painted at once and stays as it is for the pause.
void QtView::pause(int milliseconds) {
    w_.board().repaint();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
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
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}
