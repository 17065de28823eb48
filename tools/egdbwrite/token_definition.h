#pragma once
// A token as the catalog tools build it: the runs of raw values it stands
// for, in order.

#include <cstdint>
#include <vector>

struct TokenEntry {
    std::uint8_t raw = 0;
    std::uint16_t length = 0;

    friend bool operator==(const TokenEntry &, const TokenEntry &) = default;
};

using TokenDefinition = std::vector<TokenEntry>;

// The longest run one token can stand for (16-bit run lengths).
inline constexpr std::uint32_t LONGEST_TOKEN = 65535;

inline std::uint32_t token_length(const TokenDefinition &d) {
    std::uint32_t sum = 0;
    for (const TokenEntry &e : d) sum += e.length;
    return sum;
}

// A short pattern of raw values (at most 4, two bits each, first lowest) as
// runs: 0, 0, 1 becomes 2 of raw 0 then 1 of raw 1.
TokenDefinition pattern_definition(unsigned code, int count);

// A pattern of raw values 0 and 1 (bit i: position i) as runs.
TokenDefinition binary_definition(unsigned bits, int count);
