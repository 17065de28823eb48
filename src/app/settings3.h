#pragma once
// The third settings record: the placements of the windows that came after
// the first two records were laid out (the evaluation graph), and the
// switches that came after them (the move animation). Stored as a
// file "settings3" beside the others, 64 little-endian bytes whose first word
// is a CRC-32 check word like theirs; a missing or altered record gives its
// defaults and leaves the other two records alone.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/settings.h"

inline constexpr std::size_t SETTINGS3_SIZE = 64;

struct Settings3 {
    WindowRecord evaluation_window{0, 1, 1, 446, 160};
    // Moves slide across the board. Stored inverted at byte 24 (1: off), so
    // that records written before it, zeros there, animate.
    std::uint8_t animate_moves = 1;

    friend bool operator==(const Settings3 &, const Settings3 &) = default;
};

std::string encode_settings3(const Settings3 &s);
// False (and `out` untouched) when the bytes are not a sealed record of 64 bytes.
bool decode_settings3(const std::string &bytes, Settings3 &out);
