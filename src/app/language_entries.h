#pragma once
// Searching the entries ("key=value" lines) of a loaded language text.

#include <cstddef>
#include <optional>
#include <string>

// The loaded text of the current language; null when it has none.
const std::string *current_language_file_text();

// Finds `key` in `text` from position `from` by plain text search and returns
// the value of its line: everything after the line's first '=' up to the line
// end, escapes replaced ("" without '='). Nothing when the key or the line end
// is missing, so an entry on a last line without line end is never found.
std::optional<std::string> find_language_entry(const std::string &text, std::size_t from, const std::string &key);
