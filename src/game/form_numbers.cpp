/*
 * Reads a whole dialog field as one number, or returns nullopt, and formats numbers as text.
 */
#include "game/form_numbers.h"

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

bool only_blanks(const char *p) {
    while (*p == ' ' || *p == '\t') ++p;
    return *p == '\0';
}

}  // namespace

std::optional<int> parse_whole_number(const std::string &text) {
    const char *start = text.c_str();
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(start, &end, 10);
    // `end == start` means no digits were found. "12 " gives 12, "12a" nothing. The int bounds
    // matter where long is wider than int.
    if (end == start || !only_blanks(end) || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<double> parse_decimal(const std::string &text) {
    const char *start = text.c_str();
    char *end = nullptr;
    const double value = std::strtod(start, &end);
    // Turns away "inf" and "nan", and overflow such as "1e999", which strtod returns as infinity.
    if (end == start || !only_blanks(end) || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string format_number(const char *format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
