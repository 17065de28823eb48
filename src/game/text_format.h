#pragma once
// Texts of the string table that are printf formats. A language file's text
// is used only when it asks for the same arguments, in the same order, as the
// built-in English text; otherwise the English text formats the values, so a
// translation can never make the program read arguments it was not given.

#include <string>

// The conversions of a format ("d", "s", "ld", ...), in order; "%%" is none.
// A conversion with '*' or 'n' gives "!" so that it never matches.
std::string format_conversions(const std::string &format);

// The format to use for a string id: the language's text or the built-in one.
std::string safe_format(int id);

// The formatted text of a string id.
std::string format_text(int id, ...);
