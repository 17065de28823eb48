/*
 * Keeps a window and the widget inside it alive across its close box, so the same instance can be
 * shown again.
 */
#include "gui/info_sub_window.h"

#include <QCloseEvent>

InfoSubWindow::InfoSubWindow(QWidget *content, int command) : command_(command) {
    setWidget(content);
    setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void InfoSubWindow::closeEvent(QCloseEvent *e) {
    e->ignore();
    hide();
    if (on_close) on_close(command_);
}
