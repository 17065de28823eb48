#pragma once
// The menu bar as data: popups, command items and separators in menu order,
// with their English texts ("\t" separates the shortcut text).

#include <span>

enum class MenuEntryKind { COMMAND, SEPARATOR, POPUP, END_POPUP };

struct MenuEntry {
    MenuEntryKind kind;
    int command;       // COMMAND entries
    const char *text;  // COMMAND and POPUP entries
};

std::span<const MenuEntry> main_menu_entries();

// Items of the menu resource that start-up removes: they are never offered.
inline constexpr int CMD_TEST_EVAL = 40035;
inline constexpr int CMD_TEST_MOVE_GENERATOR = 40045;
inline constexpr int CMD_TEST_INDEXING = 40051;
