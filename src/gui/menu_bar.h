#pragma once
// The frame's menu bar built from the menu table: one action per command
// id, and the menu as MenuTexts for the language files.

#include <functional>
#include <map>
#include <memory>

#include <QMenuBar>

#include "app/ui_text.h"

class QAction;

class MenuBar {
public:
    // `on_command` is called with the id of a chosen item.
    MenuBar(QMenuBar *bar, std::function<void(int)> on_command);
    ~MenuBar();

    QAction *action(int command) const;  // null when the item does not exist
    void remove_item(int command);
    void set_checked(int command, bool checked);
    // Items whose dialogs or windows do not exist yet stay disabled.
    void set_enabled(int command, bool enabled);
    void set_unavailable(int command);
    MenuTexts &texts();

private:
    QMenuBar *bar_;
    std::map<int, QAction *> actions_;
    std::map<int, bool> unavailable_;
    std::unique_ptr<MenuTexts> texts_;
};
