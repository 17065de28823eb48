#pragma once
// The line reader of engines.ini: sections, "key=value" lines, comments.

#include <functional>
#include <string>

// Blanks and tabs off both ends.
std::string trim_blanks(const std::string &text);

// Calls `on_section` with the name inside each "[name]" line (the line's
// blanks trimmed) and `on_key` with each "key=value" line: the key trimmed,
// the value as written after the first '=' (only a line end's '\r' taken
// off). Empty lines and lines starting with ';' or '#' are skipped, and so
// are other lines.
void read_ini_lines(const std::string &text, const std::function<void(const std::string &)> &on_section,
                    const std::function<void(const std::string &, const std::string &)> &on_key);
