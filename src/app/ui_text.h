#pragma once
// What language translation needs from the windows. The window layer
// implements these over its dialogs and menus; tests use fakes.

#include <string>

class DialogTexts {
public:
    virtual ~DialogTexts() = default;
    virtual void set_title(const std::string &text) = 0;
    virtual void set_control_text(int control_id, const std::string &text) = 0;
};

enum class MenuItemKind { COMMAND, SEPARATOR, POPUP };

// One menu (the menu bar or a popup), its items addressed by position.
class MenuTexts {
public:
    virtual ~MenuTexts() = default;
    virtual int item_count() const = 0;
    virtual MenuItemKind item_kind(int position) const = 0;
    virtual int item_command(int position) const = 0;  // command items
    virtual MenuTexts *submenu(int position) = 0;      // popup items
    // Replaces an item's text, keeping its command id or submenu.
    virtual void set_item_text(int position, const std::string &text) = 0;
};

// The five information windows, whose titles follow the language.
enum class InfoWindow { GAME, STATUS, PONDER, DAMEXCHANGE, CLOCK };

// The frame's side of a language change.
class LanguageView {
public:
    virtual ~LanguageView() = default;
    virtual MenuTexts &menu_bar() = 0;
    // Checks the Language item of `command` and unchecks the others.
    virtual void check_language_item(int command) = 0;
    virtual void set_window_title(InfoWindow window, const std::string &text) = 0;
    // Check marks and enabled states of the whole menu.
    virtual void refresh_menu_states() = 0;
    virtual void redraw_menu_bar() = 0;
};
