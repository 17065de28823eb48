#pragma once
// Numbers typed into dialog fields. Blanks around the number are allowed;
// anything else in the field makes it no number.

#include <optional>
#include <string>

std::optional<int> parse_whole_number(const std::string &text);
std::optional<double> parse_decimal(const std::string &text);
