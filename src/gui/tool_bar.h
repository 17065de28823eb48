#pragma once
// The frame's toolbar: four steps through the game, the side to move, a
// separator and start / stop searching, with pictures drawn from the
// program's own SVG files and tooltips in the current language.

#include <functional>
#include <map>

class QAction;
class QToolBar;

class ToolBar {
public:
    ToolBar(QToolBar *bar, std::function<void(int)> on_command);
    // A button's picture (toolbar image number 1..8).
    void set_picture(int command, int image);
    int picture(int command) const;
    // Looks the tooltips up again (a language change).
    void refresh_tooltips();
    QAction *action(int command) const;

private:
    QToolBar *bar_;
    std::map<int, QAction *> actions_;
    std::map<int, int> pictures_;
};
