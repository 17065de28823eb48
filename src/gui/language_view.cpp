/*
 * Passes the steps of a language change on to the main window's menu, toolbar and window titles.
 * It keeps no state of its own: check marks are worked out afresh from the settings and the
 * current language.
 */
#include "gui/language_view.h"

#include <QMenuBar>

#include "app/languages.h"
#include "app/settings_store.h"
#include "game/commands.h"
#include "gui/main_window.h"

MenuTexts &FrameLanguageView::menu_bar() { return w_.menu().texts(); }

void FrameLanguageView::check_language_item(int command) {
    // Visits the whole language table, so the item checked before loses its mark.
    for (const Language &l : LANGUAGES) w_.menu().set_checked(l.command, l.command == command);
}

void FrameLanguageView::set_window_title(InfoWindow window, const std::string &text) {
    w_.set_info_window_title(window, text);
}

void FrameLanguageView::refresh_menu_states() {
    ::refresh_menu_states(c_);
    check_language_item(current_language());
    const Settings &s = app_settings();
    w_.menu().set_checked(CMD_BACKGROUND_WHITE, s.background == 0);
    w_.menu().set_checked(CMD_BACKGROUND_DIALOG_GRAY, s.background == 1);
    // Paired with items by position: both arrays and the loop's bound of 5 must change together.
    const WindowRecord *windows[] = {&s.clock_window, &s.game_window, &s.status_window, &s.ponder_window,
                                     &s.dxp_window};
    const int items[] = {CMD_CLOCK_WINDOW, CMD_GAME_WINDOW, CMD_STATUS_WINDOW, CMD_PONDER_WINDOW, CMD_DXP_WINDOW};
    for (int i = 0; i < 5; ++i) w_.menu().set_checked(items[i], windows[i]->shown != 0);
    w_.tools().refresh_tooltips();
}

void FrameLanguageView::redraw_menu_bar() { w_.menuBar()->update(); }
