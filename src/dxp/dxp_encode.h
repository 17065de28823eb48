#pragma once
// Building the wire text of a message.

#include <string>

#include "dxp/dxp_message.h"

// The wire text of the message without its zero byte; empty for kind 0 or an
// unknown kind. Numbers outside a field's range are clamped to it, names and
// texts are cut to their field and characters outside printable ASCII become
// '?', so the text always keeps the layout and never holds a zero byte.
std::string dxp_encode_message(const DxpMessage &message);

// The three characters of the minutes of a game request: "%03d" when the
// fraction is below 0.01, else "%3.1f" cut to three characters (120 -> "120",
// 2.5 -> "2.5").
std::string dxp_minutes_field(double minutes);

// The six characters of a Fischer time in seconds: the precision falls as the
// value grows (300 -> "300.00", 1.5 -> "1.5000", 15000 -> " 15000").
std::string dxp_seconds_field(double seconds);
