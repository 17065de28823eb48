#pragma once
// Reading one message out of its wire text.

#include <string>
#include <string_view>

#include "dxp/dxp_message.h"

// Parses the text of one message (without its zero byte) field by field.
// Every field is checked before it is used: digits where the layout has
// digits, squares 1 to 50, at most 20 captured pieces and a length that fits
// the count, colours "W"/"Z", board texts of "e", "w", "W", "z", "Z", the
// exact length of each kind. On success the message holds the fields and true
// is returned; otherwise the message is reset to kind 0 and `error` (when
// given) names the first fault.
bool dxp_parse_text(std::string_view text, DxpMessage &message, std::string *error = nullptr);
