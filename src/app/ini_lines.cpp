/*
 * Splits a text into lines and reports headings and keys through the two callbacks, in file order.
 * It keeps no section state, so callers must remember which heading came last.
 */
#include "app/ini_lines.h"

std::string trim_blanks(const std::string &text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    // For "  a b\t" the first kept position is 2 and the last is 4, so 4 + 1 - 2 = 3 characters
    // remain: "a b".
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

void read_ini_lines(const std::string &text, const std::function<void(const std::string &)> &on_section,
                    const std::function<void(const std::string &, const std::string &)> &on_key) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string bare = trim_blanks(line);
        if (bare.empty() || bare[0] == ';' || bare[0] == '#') continue;
        // Headings are tested before '=', so "[a=b]" is a section named "a=b".
        if (bare.size() >= 2 && bare.front() == '[' && bare.back() == ']') {
            on_section(bare.substr(1, bare.size() - 2));
            continue;
        }
        const std::size_t equals = line.find('=');
        // The value is cut from the untrimmed line, so blanks around it survive.
        if (equals != std::string::npos) on_key(trim_blanks(line.substr(0, equals)), line.substr(equals + 1));
    }
}
