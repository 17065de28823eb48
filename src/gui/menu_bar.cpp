/*
 * Turns the flat list of menu entries into nested Qt menus and hands the id of a chosen command to
 * one callback. The constructor walks the list once with a stack of open popups and fills a map
 * from command id to action. Later changes to an item go through that map, and an id it does not
 * hold is ignored. A second view of the same menus addresses items by position, so that their
 * texts can be replaced.
 */
#include "gui/menu_bar.h"

#include <vector>

#include <QAction>
#include <QMenu>

#include "gui/menu_table.h"

namespace {

// A menu (the bar or a popup) as MenuTexts: its actions by position.
class QtMenuTexts : public MenuTexts {
public:
    explicit QtMenuTexts(QWidget *menu) : menu_(menu) {}
    int item_count() const override { return static_cast<int>(menu_->actions().size()); }
    MenuItemKind item_kind(int position) const override {
        QAction *a = at(position);
        if (a->isSeparator()) return MenuItemKind::SEPARATOR;
        return a->menu() ? MenuItemKind::POPUP : MenuItemKind::COMMAND;
    }
    int item_command(int position) const override { return at(position)->data().toInt(); }
    // The wrapper of a popup is made on the first request and kept, so asking again gives the same
    // pointer, valid as long as this object lives.
    MenuTexts *submenu(int position) override {
        QMenu *sub = at(position)->menu();
        if (!sub) return nullptr;
        for (auto &child : children_)
            if (child->menu_ == sub) return child.get();
        children_.push_back(std::make_unique<QtMenuTexts>(sub));
        return children_.back().get();
    }
    void set_item_text(int position, const std::string &text) override {
        at(position)->setText(QString::fromStdString(text));
    }

private:
    // Positions count separators too and must lie in 0 to item_count() - 1. The list is read on
    // each call, so removing an item shifts the positions after it.
    QAction *at(int position) const { return menu_->actions().at(position); }
    QWidget *menu_;
    std::vector<std::unique_ptr<QtMenuTexts>> children_;
};

}  // namespace

MenuBar::MenuBar(QMenuBar *bar, std::function<void(int)> on_command) : bar_(bar) {
    // The popups being filled, innermost last. POPUP A, COMMAND x, POPUP B, COMMAND y, END_POPUP,
    // END_POPUP puts x into A and y into A's submenu B. Commands and separators need an open
    // popup, since back() must not be called on an empty vector.
    std::vector<QMenu *> open;
    for (const MenuEntry &e : main_menu_entries()) {
        switch (e.kind) {
        case MenuEntryKind::POPUP:
            open.push_back(open.empty() ? bar->addMenu(e.text) : open.back()->addMenu(e.text));
            break;
        case MenuEntryKind::END_POPUP: open.pop_back(); break;
        case MenuEntryKind::SEPARATOR: open.back()->addSeparator(); break;
        case MenuEntryKind::COMMAND: {
            QAction *a = open.back()->addAction(e.text);
            a->setData(e.command);
            // Qt flips a checkable action before it emits triggered. Flipping it back leaves the
            // mark as it was until set_checked() is called.
            QObject::connect(a, &QAction::triggered, a, [a, on_command] {
                // Check marks follow the commands, not the clicks.
                if (a->isCheckable()) a->setChecked(!a->isChecked());
                on_command(a->data().toInt());
            });
            actions_[e.command] = a;
            break;
        }
        }
    }
    texts_ = std::make_unique<QtMenuTexts>(bar);
}

MenuBar::~MenuBar() = default;

QAction *MenuBar::action(int command) const {
    auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

void MenuBar::remove_item(int command) {
    QAction *a = action(command);
    if (!a) return;
    // QMenu::addAction(text) makes the menu the action's parent, which is how the menu is found
    // again.
    if (auto *menu = qobject_cast<QMenu *>(a->parent())) menu->removeAction(a);
    // Dropped from the map first, so that no later lookup returns an action waiting for deletion.
    // deleteLater() also allows removal from within the action's own signal.
    actions_.erase(command);
    a->deleteLater();
}

void MenuBar::set_checked(int command, bool checked) {
    QAction *a = action(command);
    if (!a) return;
    a->setCheckable(true);
    a->setChecked(checked);
}

void MenuBar::set_enabled(int command, bool enabled) {
    // An unavailable mark wins: after set_unavailable(id), set_enabled(id, true) still leaves the
    // item disabled.
    if (QAction *a = action(command)) a->setEnabled(enabled && !unavailable_.count(command));
}

void MenuBar::set_unavailable(int command) {
    unavailable_[command] = true;
    set_enabled(command, false);
}

MenuTexts &MenuBar::texts() { return *texts_; }
