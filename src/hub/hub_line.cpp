/*
 * Turns one line of text into a command with arguments and back again. parse_hub_line walks the
 * text with a single index that read_argument and read_value move forward; on success each helper
 * leaves it on a blank or at the end, where the next step starts. In the other direction
 * HubLineBuilder collects arguments and format_hub_line cleans and quotes the values so that the
 * parser accepts them. Failures come back as false with a reason.
 */
#include "hub/hub_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_control(char c) {
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would compare
    // as negative and be refused. A tab passes because it separates words.
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t') || u == 0x7f;
}

// Reads the value after `name=` from `at`; a quoted value runs to the next
// quote, which a blank or the end must follow.
bool read_value(std::string_view text, std::size_t &at, std::string &value, std::string &error) {
    if (at < text.size() && text[at] == '"') {
        const std::size_t close = text.find('"', at + 1);
        if (close == std::string_view::npos) return error = "unbalanced quote", false;
        value.assign(text.substr(at + 1, close - at - 1));
        at = close + 1;
        if (at < text.size() && !is_blank(text[at])) return error = "text after a closing quote", false;
        return true;
    }
    // An unquoted value ends at a blank and may hold `=`, so `a=b=c` gives the name `a` and the
    // value `b=c`, and `a=` gives an empty value.
    const std::size_t start = at;
    while (at < text.size() && !is_blank(text[at])) {
        if (text[at] == '"') return error = "quote inside a value", false;
        ++at;
    }
    value.assign(text.substr(start, at - start));
    return true;
}

bool read_argument(std::string_view text, std::size_t &at, HubArgument &a, std::string &error) {
    const std::size_t start = at;
    while (at < text.size() && !is_blank(text[at]) && text[at] != '=') {
        if (text[at] == '"') return error = "quote inside a name", false;
        ++at;
    }
    a.name.assign(text.substr(start, at - start));
    if (a.name.empty()) return error = "argument without a name", false;
    // Reaching a blank or the end before any `=` means a bare flag, so has_value stays false.
    if (at == text.size() || is_blank(text[at])) return true;
    ++at;  // '='
    a.has_value = true;
    return read_value(text, at, a.value, error);
}

bool needs_quotes(const std::string &value) {
    return value.empty() || value.find_first_of(" \t=") != std::string::npos;
}

}  // namespace

bool parse_hub_line(std::string_view text, HubLine &line, std::string &error) {
    line = HubLine{};
    // The carriage return goes first: the control character check would refuse it, and it does not
    // count toward the length limit.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.size() > HUB_MAX_LINE) return error = "line too long", false;
    if (std::any_of(text.begin(), text.end(), is_control)) return error = "control character in the line", false;
    std::size_t at = 0;
    while (at < text.size() && is_blank(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && !is_blank(text[at])) {
        if (text[at] == '"' || text[at] == '=') return error = "the line does not start with a command", false;
        ++at;
    }
    line.command.assign(text.substr(start, at - start));
    if (line.command.empty()) return error = "empty line", false;
    for (;;) {
        while (at < text.size() && is_blank(text[at])) ++at;
        if (at == text.size()) return true;
        HubArgument a;
        if (!read_argument(text, at, a, error)) return false;
        line.arguments.push_back(std::move(a));
    }
}

std::string format_hub_line(const HubLine &line) {
    std::string out = line.command;
    for (const HubArgument &a : line.arguments) {
        out += ' ';
        out += a.name;
        if (!a.has_value) continue;
        std::string value = a.value;
        // The parser knows no escape for a quote and refuses control characters, so both are
        // replaced before writing: `say "hi"` goes out as `"say 'hi'"`.
        std::replace(value.begin(), value.end(), '"', '\'');
        std::replace_if(value.begin(), value.end(), is_control, ' ');
        out += '=';
        if (needs_quotes(value)) out += '"' + value + '"';
        else out += value;
    }
    return out;
}

const HubArgument *find_argument(const HubLine &line, std::string_view name) {
    for (const HubArgument &a : line.arguments)
        if (a.name == name) return &a;
    return nullptr;
}

HubLineBuilder &HubLineBuilder::add(std::string name, std::string value) {
    line.arguments.push_back(HubArgument{std::move(name), std::move(value), true});
    return *this;
}

HubLineBuilder &HubLineBuilder::flag(std::string name) {
    line.arguments.push_back(HubArgument{std::move(name), "", false});
    return *this;
}

HubLineBuilder hub_line(std::string command) {
    HubLineBuilder b;
    b.line.command = std::move(command);
    return b;
}

std::string hub_error_line(const std::string &message) { return hub_line("error").add("message", message).text(); }

bool read_hub_number(const std::string &text, double &v) {
    const char *end = text.data() + text.size();
    double read = 0;
    const auto r = std::from_chars(text.data(), end, read);
    // from_chars also accepts `inf` and `nan`, which isfinite refuses, and it stops at the first
    // character that does not fit, so `12x` fails the end test. On failure `v` keeps its old
    // value.
    if (text.empty() || r.ec != std::errc() || r.ptr != end || !std::isfinite(read)) return false;
    v = read;
    return true;
}
