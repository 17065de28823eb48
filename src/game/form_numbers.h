#pragma once
// Numbers typed into dialog fields. Blanks around the number are allowed;
// anything else in the field makes it no number.

#include <optional>
#include <string>

std::optional<int> parse_whole_number(const std::string &text);
std::optional<double> parse_decimal(const std::string &text);

// A number written with a printf format of one double ("%.1f").
std::string format_number(const char *format, double value);

// The shortest average time per move a time control may give, in seconds,
// and the message that refuses a shorter one.
inline constexpr double SHORTEST_AVERAGE = 0.05;
inline constexpr int TEXT_AVERAGE_TOO_SHORT = 187;
