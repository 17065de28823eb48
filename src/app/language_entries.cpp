/*
 * Cuts one entry out of a language text afresh on each call, without an index.
 */
#include "app/language_entries.h"

#include "app/languages.h"

std::optional<std::string> find_language_entry(const std::string &text, std::size_t from, const std::string &key) {
    const std::size_t start = text.find(key, from);
    if (start == std::string::npos) return std::nullopt;
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) return std::nullopt;
    const std::string line = text.substr(start, end - start);
    const std::size_t equals = line.find('=');
    // A line without '=' still counts as found, so language_text returns an empty text and not the
    // built-in one.
    if (equals == std::string::npos) return std::string();
    return unescape_language_value(line.substr(equals + 1));
}
