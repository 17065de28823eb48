#pragma once
// Decoding one value from the bytes of a miniblock.

#include <cstdint>

#include "egdb/egdb_driver.h"
#include "egdb/wld_codes.h"

struct DecodeStart {
    const std::uint8_t *miniblock;  // its 64 bytes
    int begin = 0;                  // byte where decoding starts
    std::uint64_t first_index = 0;  // the position of the subslice that token starts with
    std::uint32_t block = 0;        // block within the subslice
};

// The value of position `x` of subslice `s`, or 0 after logging
// "db block array index outside block bounds" (with `data_name`) when the
// tokens of the miniblock end before x.
int decode_value(const WldCodes &codes, const Subdb &s, const DecodeStart &start, std::uint64_t x,
                 const EgdbMessageFunction &message, const char *data_name);
