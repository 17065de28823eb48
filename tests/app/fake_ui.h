/*
 * Records what the language code writes to the user interface, so that tests can read it back
 * without real windows. Production code sees the DialogTexts, MenuTexts and LanguageView
 * interfaces; tests look at the public fields behind them. A FakeMenu is a tree that owns its
 * popups, and FakeFrame starts with the whole menu bar from standard_menu, whose texts a language
 * change then overwrites in place.
 */
#pragma once
// Stand-ins for the dialogs, menus and frame window of the program.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ui_text.h"

class FakeDialog : public DialogTexts {
public:
    void set_title(const std::string &text) override { title = text; }
    void set_control_text(int id, const std::string &text) override { controls[id] = text; }

    // Starts with a marker, so a test can tell a title that was never set from one set to an empty
    // text.
    std::string title = "untouched";
    std::map<int, std::string> controls;
};

class FakeMenu : public MenuTexts {
public:
    struct Item {
        MenuItemKind kind;
        int command;
        std::string text;
        // Set for popups only; the other kinds hold null. It also makes an item movable but not
        // copyable.
        std::unique_ptr<FakeMenu> submenu;
    };

    // The builders return the menu itself, so a whole menu can be written as one chain in display
    // order.
    FakeMenu &command(int id, const std::string &text) {
        items.push_back({MenuItemKind::COMMAND, id, text, nullptr});
        return *this;
    }
    FakeMenu &separator() {
        items.push_back({MenuItemKind::SEPARATOR, 0, "", nullptr});
        return *this;
    }
    FakeMenu &popup(const std::string &text, std::unique_ptr<FakeMenu> menu) {
        items.push_back({MenuItemKind::POPUP, 0, text, std::move(menu)});
        return *this;
    }

    // Separators take up positions too: in the Game menu of standard_menu, New Game is at 0, the
    // separator at 1 and Load... at 2. The accessors below use at(), so a wrong position throws
    // instead of reading past the end.
    int item_count() const override { return static_cast<int>(items.size()); }
    MenuItemKind item_kind(int pos) const override { return items.at(pos).kind; }
    int item_command(int pos) const override { return items.at(pos).command; }
    MenuTexts *submenu(int pos) override { return items.at(pos).submenu.get(); }
    void set_item_text(int pos, const std::string &text) override { items.at(pos).text = text; }

    // The text of the item with a command id, searched through all popups.
    std::string text_of(int id) const {
        for (const auto &item : items) {
            if (item.kind == MenuItemKind::COMMAND && item.command == id) return item.text;
            if (item.submenu) {
                std::string found = item.submenu->text_of(id);
                // An empty text means not found here, so the search goes on past an item whose
                // text is empty.
                if (!found.empty()) return found;
            }
        }
        return {};
    }
    // The popup texts in visiting order (depth first).
    void popup_texts(std::vector<std::string> &out) const {
        // For standard_menu the part from Options on reads Options, Search Mode, Opening book,
        // Language, Window, Background color, Help.
        for (const auto &item : items) {
            if (item.kind != MenuItemKind::POPUP) continue;
            out.push_back(item.text);
            // A popup must have been added with a menu, as the pointer is followed without a
            // check.
            item.submenu->popup_texts(out);
        }
    }

    std::vector<Item> items;
};

// The program's menu bar with its English texts.
inline std::unique_ptr<FakeMenu> standard_menu() {
    auto make = [] { return std::make_unique<FakeMenu>(); };
    auto game = make();
    game->command(40004, "&New Game").separator().command(40092, "Load...").command(40093, "Save...")
        .command(40091, "PDN header...").separator().command(40110, "Analyze game").separator()
        .command(40065, "Reset settings to default").command(40005, "E&xit");
    auto edit = make();
    edit->command(40030, "Setup Mode").separator().command(40039, "Paste from Clipboard\tCtrl+V");
    auto time = make();
    time->command(40006, "1 sec/move").command(40008, "3 sec/move").separator().command(40080, "Game clock...");
    // The nested menus are built before their parents, because popup() takes ownership and leaves
    // the local pointer null.
    auto search_mode = make();
    search_mode->command(40053, "Normal").command(40054, "Analysis");
    auto book = make();
    book->command(40068, "Best moves").command(40071, "Off");
    auto language = make();
    language->command(40117, "English").command(40126, "Dutch");
    auto options = make();
    options->popup("Search Mode", std::move(search_mode)).command(40050, "Endgame db and Hashtable...")
        .popup("Opening book", std::move(book)).command(40084, "Pondering").popup("Language", std::move(language));
    auto background = make();
    background->command(40108, "White").command(40109, "Dialog gray");
    auto window = make();
    window->command(40096, "Clock").separator().popup("Background color", std::move(background))
        .command(40100, "Reset windows");
    auto help = make();
    help->command(40063, "Tarnwick Help").command(40064, "About Tarnwick");
    auto bar = make();
    bar->popup("&Game", std::move(game)).popup("Edit", std::move(edit)).popup("Time", std::move(time))
        .popup("Options", std::move(options)).popup("Window", std::move(window)).popup("Help", std::move(help));
    return bar;
}

class FakeFrame : public LanguageView {
public:
    MenuTexts &menu_bar() override { return *menu; }
    void check_language_item(int command) override { checked_language = command; }
    void set_window_title(InfoWindow window, const std::string &text) override { titles[window] = text; }
    void refresh_menu_states() override { ++refreshes; }
    void redraw_menu_bar() override { ++redraws; }

    std::unique_ptr<FakeMenu> menu = standard_menu();
    // No language item has id 0, so 0 means that none was checked yet.
    int checked_language = 0;
    std::map<InfoWindow, std::string> titles;
    // Counters rather than flags, so a test can also notice a refresh or redraw that happens
    // twice.
    int refreshes = 0;
    int redraws = 0;
};
