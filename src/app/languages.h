#pragma once
// Language files: "<program folder>Languages/<name>.lng", read whole at
// start-up. Every text lookup searches the current language's text and falls
// back to the built-in English text.

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "app/command_ids.h"

struct Language {
    int command;  // its item in the Language menu
    const char *name;
};

inline constexpr std::array<Language, 6> LANGUAGES = {{
    {CMD_LANGUAGE_ENGLISH, "English"},
    {CMD_LANGUAGE_DUTCH, "Dutch"},
    {CMD_LANGUAGE_FRENCH, "French"},
    {CMD_LANGUAGE_ITALIAN, "Italian"},
    {CMD_LANGUAGE_PORTUGUESE, "Portugese"},
    {CMD_LANGUAGE_RUSSIAN, "Russian"},
}};

// The row of a language command; nothing for other commands.
std::optional<std::size_t> language_index(int command);

std::string language_file_path(const std::string &program_folder, const char *name);
// Reads every language's file that exists; the others become unavailable.
void load_languages(const std::string &program_folder);
// True when the language's file was loaded.
bool language_available(int command);

// The current language (a command of the table). Safe to read from any thread.
int current_language();
// Makes `command` current and records it in the stored settings.
void set_current_language(int command);

// Replaces the two-character escapes \t, \r and \n.
std::string unescape_language_value(const std::string &value);

// The text of a string id in the current language, else the built-in text.
std::string language_text(int id);
// The same into a buffer: at most size - 1 characters, always terminated.
void language_text(int id, char *buffer, std::size_t size);

// "<program folder>Languages/TarnwickIntlHelp_<name>.chm" for the current
// language, or the English one when that file does not exist.
std::string help_file_path(const std::string &program_folder);
