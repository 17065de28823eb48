/*
 * Finds the value of a position by adding up token run lengths from a given start until the
 * running index passes it.
 */
#include "egdb/wld_decode.h"

#include <cstdio>

int decode_value(const WldCodes &codes, const Subdb &s, const DecodeStart &start, std::uint64_t x,
                 const EgdbMessageFunction &message, const char *data_name) {
    if (s.value != SUBDB_IN_FILE) return s.value;
    const std::uint16_t *runs = run_lengths(codes, s, start.block);
    // r is the position just after the tokens taken so far: from first_index 100 with runs of 30
    // and 50, x = 140 stops at r = 180, in the second token.
    std::uint64_t r = start.first_index;
    int i = start.begin;
    while (x >= r && i < WLD_MINIBLOCK_SIZE) r += runs[start.miniblock[i++]];
    if (x >= r) {
        if (message) {
            char text[400];
            std::snprintf(text, sizeof text, "db block array index outside block bounds: %d\nFile %s\n", i,
                          data_name ? data_name : "");
            message(text);
        }
        return 0;
    }
    // Needs x at or above first_index; only then has the loop taken a token.
    const std::uint8_t byte = start.miniblock[i - 1];
    const std::uint64_t token_first = r - runs[byte];
    const int raw = raw_value(codes, s, start.block, byte, static_cast<std::uint32_t>(x - token_first));
    if (raw < 0) {
        if (codes.format == FORMAT_PARTIALS && message) message("Error unpacking position value\n");
        return 0;
    }
    return mapped_value(codes, s, start.block, raw);
}
