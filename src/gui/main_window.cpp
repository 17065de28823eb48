/*
 * Builds the frame and sends menu, toolbar and shortcut commands to the one handler given to the
 * constructor. The board and the information windows become children of the same MDI area.
 * Language changes reach the windows through language_hooks, which run in the order they were
 * added, or by title through the windows registered by kind.
 */
#include "gui/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>

#include "app/builtin_texts.h"
#include "app/command_ids.h"
#include "app/languages.h"

// The pictures compiled into this library.
static void init_gui_resources() { Q_INIT_RESOURCE(gui); }

namespace {

struct Accelerator {
    QKeyCombination keys;
    int command;
};
// These work alongside the menu and toolbar and send the same kind of command number to the
// handler.
const Accelerator ACCELERATORS[] = {
    {QKeyCombination(Qt::Key_Left), CMD_BACK_ONE},
    {QKeyCombination(Qt::Key_Home), CMD_BACK_TO_START},
    {QKeyCombination(Qt::Key_Right), CMD_FORWARD_ONE},
    {QKeyCombination(Qt::Key_End), CMD_FORWARD_TO_END},
    {QKeyCombination(Qt::ControlModifier, Qt::Key_C), CMD_COPY_GAME},
    {QKeyCombination(Qt::AltModifier, Qt::Key_C), CMD_COPY_POSITION},
    {QKeyCombination(Qt::ControlModifier, Qt::Key_V), CMD_PASTE},
    {QKeyCombination(Qt::ControlModifier, Qt::Key_I), CMD_INVERT_BOARD},
    {QKeyCombination(Qt::ControlModifier, Qt::Key_Z), CMD_TAKE_BACK},
};

}  // namespace

MainWindow::MainWindow(Controller &c, std::function<void(int)> on_command) {
    // The icon path below is looked up in the compiled resources, so they must be registered
    // first.
    init_gui_resources();
    setWindowIcon(QIcon(":/tarnwick.svg"));
    status_ = new QLabel;
    statusBar()->addWidget(status_, 1);
    statusBar()->setSizeGripEnabled(true);
    menu_ = std::make_unique<MenuBar>(menuBar(), on_command);
    QToolBar *bar = addToolBar("Toolbar");
    bar->setMovable(false);
    tools_ = std::make_unique<ToolBar>(bar, on_command);
    mdi_ = new QMdiArea;
    mdi_->setBackground(QColor(64, 64, 64));
    setCentralWidget(mdi_);
    board_ = new BoardWindow(c);
    // The flags leave out the close button, so the board has a caption but no close box.
    board_frame_ = mdi_->addSubWindow(board_, Qt::SubWindow | Qt::WindowTitleHint);
    // Called once now for the first title and kept as a hook for later language changes.
    auto board_title = [this] { board_frame_->setWindowTitle(QString::fromStdString(language_text(TEXT_BOARD_TITLE))); };
    board_title();
    language_hooks.push_back(board_title);
    board_frame_->setWindowIcon(windowIcon());
    board_frame_->show();
    // Needs the MDI area and the menu bar, which it keeps by reference, so both are created before
    // it.
    info_ = std::make_unique<InfoWindows>(*mdi_, *menu_, c);
    language_hooks.push_back([this] { info_->retranslate(); });
    add_accelerators(on_command);
}

MainWindow::~MainWindow() = default;

void MainWindow::add_accelerators(const std::function<void(int)> &on_command) {
    for (const Accelerator &a : ACCELERATORS) {
        auto *action = new QAction(this);
        action->setShortcut(QKeySequence(a.keys));
        action->setShortcutContext(Qt::WindowShortcut);
        // The handler is captured by copy because the action outlives the constructor's argument.
        connect(action, &QAction::triggered, this, [on_command, command = a.command] { on_command(command); });
        addAction(action);
    }
}

void MainWindow::set_status_text(const QString &text) { status_->setText(text); }

QString MainWindow::status_text() const { return status_->text(); }

void MainWindow::register_info_window(InfoWindow which, QWidget *window) { info_windows_[which] = window; }

void MainWindow::set_info_window_title(InfoWindow which, const std::string &title) {
    // A window that was never registered, or registered as null, is skipped.
    auto it = info_windows_.find(which);
    if (it != info_windows_.end() && it->second) it->second->setWindowTitle(QString::fromStdString(title));
}

void MainWindow::language_changed() {
    for (const auto &hook : language_hooks) hook();
}

void MainWindow::closeEvent(QCloseEvent *e) {
    // Runs while the child windows still exist, so the handler can still read their placements.
    if (on_close) on_close();
    e->accept();
}
