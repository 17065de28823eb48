/*
 * Builds the toolbar from a fixed table and passes the id of a pressed button to one callback. Two
 * maps keyed by that id hold the button's action and the number of the picture it shows. The
 * picture of the search button also decides its tooltip, so set_picture() refreshes the tooltips
 * when that button changes.
 */
#include "gui/tool_bar.h"

#include <QAction>
#include <QIcon>
#include <QPainter>
#include <QSvgRenderer>
#include <QToolBar>

#include "app/command_ids.h"
#include "app/languages.h"
#include "game/gui_view.h"

namespace {

struct Button {
    int command, image, tooltip;
};
// Command 0 marks a separator, so no button can use it as its id. The image number names the file
// in the toolbar resources.
constexpr Button BUTTONS[] = {
    {CMD_BACK_TO_START, 1, 214}, {CMD_BACK_ONE, 2, 215},   {CMD_FORWARD_ONE, 3, 216},
    {CMD_FORWARD_TO_END, 4, 217}, {CMD_CHANGE_SIDE, IMAGE_WHITE_TO_MOVE, 218}, {0, 0, 0},  // separator
    {CMD_START_STOP_SEARCH, IMAGE_IDLE, 213},
};
constexpr int TEXT_STOP_SEARCHING = 212;
constexpr int TEXT_START_SEARCHING = 213;

QIcon picture_icon(int image) {
    QSvgRenderer svg(QString(":/toolbar/%1.svg").arg(image));
    QIcon icon;
    // The same drawing at 16 by 17 and 32 by 34 pixels, so that the icon stays sharp on a display
    // with double scaling.
    for (int scale : {1, 2}) {
        QPixmap pixmap(16 * scale, 17 * scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        svg.render(&p);
        icon.addPixmap(pixmap);
    }
    return icon;
}

int tooltip_of(int command) {
    for (const Button &b : BUTTONS)
        if (b.command == command) return b.tooltip;
    return 0;
}

}  // namespace

ToolBar::ToolBar(QToolBar *bar, std::function<void(int)> on_command) : bar_(bar) {
    bar->setIconSize(QSize(16, 17));
    for (const Button &b : BUTTONS) {
        if (b.command == 0) {
            bar->addSeparator();
            continue;
        }
        QAction *a = bar->addAction(picture_icon(b.image), QString());
        QObject::connect(a, &QAction::triggered, a, [on_command, command = b.command] { on_command(command); });
        actions_[b.command] = a;
        pictures_[b.command] = b.image;
    }
    refresh_tooltips();
}

void ToolBar::set_picture(int command, int image) {
    QAction *a = action(command);
    // An unknown button or a number outside 1 to 8 changes nothing.
    if (!a || image < 1 || image > 8) return;
    // Stored before the tooltips are refreshed, because they read it through picture().
    pictures_[command] = image;
    a->setIcon(picture_icon(image));
    if (command == CMD_START_STOP_SEARCH) refresh_tooltips();
}

int ToolBar::picture(int command) const {
    auto it = pictures_.find(command);
    // 0 stands for no such button, as real pictures start at 1.
    return it == pictures_.end() ? 0 : it->second;
}

void ToolBar::refresh_tooltips() {
    for (auto &[command, a] : actions_) {
        // The table's text holds for the other buttons; for the search button it is replaced
        // according to the picture now shown.
        int id = tooltip_of(command);
        if (command == CMD_START_STOP_SEARCH)
            id = picture(command) == IMAGE_SEARCHING ? TEXT_STOP_SEARCHING : TEXT_START_SEARCHING;
        a->setToolTip(QString::fromStdString(language_text(id)));
    }
}

QAction *ToolBar::action(int command) const {
    auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}
