/*
 * Expands packed bit patterns into runs, both forms sharing one merging loop.
 */
#include "egdbwrite/token_definition.h"

TokenDefinition binary_definition(unsigned bits, int count) {
    unsigned code = 0;
    // Bit i moves to bit 2i: 110 becomes 010100, which is one 0 and then two 1s.
    for (int i = 0; i < count; ++i) code |= (bits >> i & 1) << (2 * i);
    return pattern_definition(code, count);
}

TokenDefinition pattern_definition(unsigned code, int count) {
    TokenDefinition d;
    for (int i = 0; i < count; ++i) {
        const auto raw = static_cast<std::uint8_t>((code >> (2 * i)) & 3);
        if (!d.empty() && d.back().raw == raw)
            ++d.back().length;
        else
            d.push_back({raw, 1});
    }
    return d;
}
