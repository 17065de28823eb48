#pragma once
// Translation of dialogs, the menu and the information windows' titles into
// the current language, and the Language menu commands.

#include "app/ui_text.h"

inline constexpr int MAIN_MENU_RESOURCE = 102;

// Sets a dialog's title and control texts from its section "[DLG_<resource>]".
void translate_dialog(DialogTexts &dialog, int resource);
// Rewrites the menu bar's texts from the section "[Menu_102]". Popups are
// numbered 1, 2, ... as they are visited (key "PID0001" ...); a popup without
// an entry keeps its texts and its items are not visited.
void translate_menu(MenuTexts &menu_bar);
// Titles of the five information windows (string ids 241 to 245).
void translate_window_titles(LanguageView &view);
// A Language menu command: an available language becomes current; in every
// case the checks, the menu texts, the titles and the menu states are renewed.
void select_language(int command, LanguageView &view);
