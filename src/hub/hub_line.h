#pragma once
// One line of the Hub protocol: a command and its arguments, each
// `name=value`, `name="value with spaces"` or a bare flag.

#include <string>
#include <string_view>
#include <vector>

// The longest line either side reads; a longer one is refused.
inline constexpr std::size_t HUB_MAX_LINE = 64 * 1024;

struct HubArgument {
    std::string name;
    std::string value;
    bool has_value = false;  // false: a bare flag
};

struct HubLine {
    std::string command;
    std::vector<HubArgument> arguments;
};

// Reads `text` (a trailing carriage return is dropped). False with the
// reason in `error` for an empty line, an unbalanced quote, an argument
// without a name, a quote inside a word, or a control character.
bool parse_hub_line(std::string_view text, HubLine &line, std::string &error);

// The line as text: values holding a space, an `=` or nothing are quoted.
// A double quote cannot be written and becomes a single one.
std::string format_hub_line(const HubLine &line);

// The first argument called `name`; null when there is none.
const HubArgument *find_argument(const HubLine &line, std::string_view name);

// Builds lines: hub_line("info").add("depth", "12").flag("bound").
struct HubLineBuilder {
    HubLine line;
    HubLineBuilder &add(std::string name, std::string value);
    HubLineBuilder &flag(std::string name);
    std::string text() const { return format_hub_line(line); }
};
HubLineBuilder hub_line(std::string command);

// A finite decimal number, the whole of `text`.
bool read_hub_number(const std::string &text, double &v);

// `error message="..."`.
std::string hub_error_line(const std::string &message);
