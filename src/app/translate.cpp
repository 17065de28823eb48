/*
 * Puts the current language's texts into dialogs, the menu bar and the information windows. Dialog
 * and menu texts come from one language file text, in which a bracketed marker such as [DLG_7]
 * opens a section of key=value lines; window titles come from numbered strings instead. Without a
 * file text or the wanted section, a dialog or menu keeps the texts it has. A language change sets
 * the current language first, because the check mark and the texts follow it, and redraws the menu
 * bar last.
 */
#include "app/translate.h"

#include <cstdio>
#include <cstdlib>

#include "app/language_entries.h"
#include "app/languages.h"

namespace {

std::string section_marker(const char *prefix, int number) {
    char marker[32];
    std::snprintf(marker, sizeof marker, "[%s%d]", prefix, number);
    return marker;
}

// A control id after "ID"; negative when no digits follow.
int control_id_of(const std::string &key) {
    // A digit must follow ID directly, so "ID-5" and "IDOK" give -1, while "ID12x" gives 12
    // because atoi stops at the first other character.
    if (key.size() < 3 || key.compare(0, 2, "ID") != 0) return -1;
    const char *digits = key.c_str() + 2;
    if (*digits < '0' || *digits > '9') return -1;
    return std::atoi(digits);
}

// `start` is the first character after the section's marker line. A line counts only when a
// newline ends it, so an unfinished last line is ignored.
void translate_dialog_lines(DialogTexts &dialog, const std::string &text, std::size_t start) {
    for (;;) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) return;
        const std::string line = text.substr(start, end - start);
        const std::size_t equals = line.find('=');
        // The section has no end mark of its own: a blank line, a line without '=' (such as the
        // next section's marker) or one with an empty key ends it.
        if (line.empty() || equals == std::string::npos || equals == 0) return;
        const std::string key = line.substr(0, equals);
        const std::string value = unescape_language_value(line.substr(equals + 1));
        if (key == "CAPTION") {
            dialog.set_title(value);
        } else {
            const int id = control_id_of(key);
            if (id >= 0) dialog.set_control_text(id, value);
        }
        start = end + 1;
    }
}

// popup_number is shared by reference through the recursion, so numbers run depth first: the first
// popup is PID0001, a popup inside it PID0002, and the next popup of the menu bar PID0003.
void translate_menu_items(MenuTexts &menu, const std::string &text, std::size_t section, int &popup_number) {
    for (int pos = 0; pos < menu.item_count(); ++pos) {
        switch (menu.item_kind(pos)) {
        case MenuItemKind::SEPARATOR:
            break;
        case MenuItemKind::POPUP: {
            char key[16];
            // The number is used up even when the entry is missing; popups nested in an
            // untranslated popup use none.
            std::snprintf(key, sizeof key, "PID%04d", popup_number++);
            const auto value = find_language_entry(text, section, key);
            if (!value) break;
            menu.set_item_text(pos, *value);
            if (MenuTexts *submenu = menu.submenu(pos)) translate_menu_items(*submenu, text, section, popup_number);
            break;
        }
        case MenuItemKind::COMMAND: {
            const auto value = find_language_entry(text, section, "ID" + std::to_string(menu.item_command(pos)));
            if (value) menu.set_item_text(pos, *value);
            break;
        }
        }
    }
}

}  // namespace

void translate_dialog(DialogTexts &dialog, int resource) {
    const std::string *text = current_language_file_text();
    if (!text) return;
    const std::size_t marker = text->find(section_marker("DLG_", resource));
    if (marker == std::string::npos) return;
    const std::size_t line_end = text->find('\n', marker);
    if (line_end == std::string::npos) return;
    translate_dialog_lines(dialog, *text, line_end + 1);
}

void translate_menu(MenuTexts &menu_bar) {
    const std::string *text = current_language_file_text();
    if (!text) return;
    const std::size_t section = text->find(section_marker("Menu_", MAIN_MENU_RESOURCE));
    if (section == std::string::npos) return;
    int popup_number = 1;
    translate_menu_items(menu_bar, *text, section, popup_number);
}

void translate_window_titles(LanguageView &view) {
    view.set_window_title(InfoWindow::GAME, language_text(241));
    view.set_window_title(InfoWindow::STATUS, language_text(242));
    view.set_window_title(InfoWindow::PONDER, language_text(243));
    view.set_window_title(InfoWindow::DAMEXCHANGE, language_text(244));
    view.set_window_title(InfoWindow::CLOCK, language_text(245));
}

void select_language(int command, LanguageView &view) {
    // An unavailable language leaves the current one in place. The check mark below follows
    // current_language() rather than `command`, so it then returns to the language still in use.
    if (language_available(command)) set_current_language(command);
    view.check_language_item(current_language());
    translate_menu(view.menu_bar());
    translate_window_titles(view);
    view.refresh_menu_states();
    view.redraw_menu_bar();
}
