#pragma once
// The token codes of the three win/loss/draw formats: a run length for each
// of the 256 byte values, and the raw value of a position within a token.

#include <cstdint>

#include "egdb/token_catalogs.h"
#include "egdb/wld_tables.h"

// Formats of the data files.
enum WldFormat : int {
    FORMAT_IDX1 = 0,      // catalog and value permutation per block
    FORMAT_VMAP = 1,      // one catalog and six mapped values per subslice
    FORMAT_PARTIALS = 2,  // two fixed code tables
};

struct WldCodes {
    WldFormat format = FORMAT_IDX1;
    const TokenCatalogSet *catalogs = nullptr;  // FORMAT_IDX1, FORMAT_VMAP
};

// Run lengths of the bytes of block `block` (counted from the subslice's
// first block) of subslice `s`.
const std::uint16_t *run_lengths(const WldCodes &codes, const Subdb &s, std::uint32_t block);

// The raw value at position `k` of the token `byte` of that block; -1 when
// the token does not hold such a position (only damaged data can ask).
int raw_value(const WldCodes &codes, const Subdb &s, std::uint32_t block, std::uint8_t byte, std::uint32_t k);

// The value a raw value of that block stands for.
int mapped_value(const WldCodes &codes, const Subdb &s, std::uint32_t block, int raw);

// The four values a ".idx1" value-permutation byte gives raw values 0 to 3:
// its base-4 digits when they are a permutation of 0..3, else all 0.
const std::array<std::uint8_t, 4> &value_permutation(std::uint8_t vmap);
