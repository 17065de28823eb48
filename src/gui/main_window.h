#pragma once
// The frame window: menu bar, toolbar, status bar and the multiple-document
// area holding the board window. Every command it receives goes to one
// handler (the frame's command table).

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QMainWindow>

#include "app/ui_text.h"
#include "gui/board_window.h"
#include "gui/info_windows.h"
#include "gui/menu_bar.h"
#include "gui/tool_bar.h"

class QLabel;
class QMdiArea;
class QMdiSubWindow;

class MainWindow : public QMainWindow {
public:
    MainWindow(Controller &c, std::function<void(int)> on_command);
    ~MainWindow() override;

    BoardWindow &board() { return *board_; }
    QMdiSubWindow &board_frame() { return *board_frame_; }
    QMdiArea &mdi_area() { return *mdi_; }
    MenuBar &menu() { return *menu_; }
    ToolBar &tools() { return *tools_; }
    InfoWindows &info() { return *info_; }
    void set_status_text(const QString &text);
    QString status_text() const;
    // Called before the window closes (the settings are saved there).
    std::function<void()> on_close;

    // Language changes: the information windows registered here take their
    // titles from the language; every hook runs after each change (windows
    // that translate more than their title add one).
    void register_info_window(InfoWindow which, QWidget *window);
    void set_info_window_title(InfoWindow which, const std::string &title);
    std::vector<std::function<void()>> language_hooks;
    void language_changed();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void add_accelerators(const std::function<void(int)> &on_command);
    QMdiArea *mdi_;
    BoardWindow *board_;
    QMdiSubWindow *board_frame_;
    QLabel *status_;
    std::unique_ptr<MenuBar> menu_;
    std::unique_ptr<ToolBar> tools_;
    std::map<InfoWindow, QWidget *> info_windows_;
    std::unique_ptr<InfoWindows> info_;
};
