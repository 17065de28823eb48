/*
 * Explains token bytes: how many positions a byte covers, which raw value each of them has, and
 * what that raw value means in its subslice. The partials format computes runs and values from the
 * byte itself, using two tables built once; the other formats take them from the token catalogs.
 * Raw values then pass through a mapping that depends on the format.
 */
#include "egdb/wld_codes.h"

#include <array>

namespace {

// Indexed by (byte - 81) % 58, while the quotient gives the value: byte 140 leaves 59, so its run
// is 6 and its value 2.
constexpr std::uint16_t PARTIALS_PLAIN_RUNS[58] = {
    5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,   16,   17,   18,   19,   20,   21,   22,   23,    24,
    25,  26,  27,  28,  29,  30,  31,  32,  36,  40,  44,   48,   52,   56,   60,   70,   80,   90,   100,   150,
    200, 250, 300, 400, 500, 650, 800, 1000, 1200, 1400, 1600, 2000, 2400, 3200, 4000, 5000, 7500, 10000};
constexpr std::uint16_t PARTIALS_FLAGGED_RUNS[36] = {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                                     15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                                                     27, 28, 29, 30, 31, 32, 33, 34, 35, 70, 106, 500};

struct PartialsTables {
    std::uint16_t plain[256];
    std::uint16_t flagged[256];
};

PartialsTables make_partials_tables() {
    PartialsTables t{};
    for (int b = 0; b < 256; ++b) {
        // Bytes up to 80 pack four base-3 digits, and in the flagged table bytes up to 35 pack two
        // base-6 digits, hence the fixed runs of 4 and 2.
        t.plain[b] = b <= 80 ? 4 : PARTIALS_PLAIN_RUNS[(b - 81) % 58];
        t.flagged[b] = b <= 35 ? 2 : PARTIALS_FLAGGED_RUNS[(b - 36) % 36];
    }
    return t;
}

const PartialsTables &partials_tables() {
    static const PartialsTables t = make_partials_tables();
    return t;
}

std::array<std::array<std::uint8_t, 4>, 256> make_permutations() {
    std::array<std::array<std::uint8_t, 4>, 256> table{};
    for (int v = 0; v < 256; ++v) {
        std::array<std::uint8_t, 4> digits{};
        int seen = 0;
        for (int k = 0; k < 4; ++k) {
            digits[k] = static_cast<std::uint8_t>((v >> (2 * k)) & 3);
            seen |= 1 << digits[k];
        }
        // All four bits are set only when the digits are distinct. Byte 228 yields 0, 1, 2, 3; a
        // byte with a repeated digit keeps a row of zeros.
        if (seen == 15) table[v] = digits;
    }
    return table;
}

// Adds up entry lengths until they pass k. With lengths 10 and 300, k = 12 falls in the second
// entry; -1 means that no entry covers k.
int pool_value(const TokenCatalogSet &set, int catalog, std::uint8_t byte, std::uint32_t k) {
    const TokenCatalog &c = set.catalogs[catalog];
    std::size_t at = c.definition[byte];
    std::uint32_t end = 0;
    while (at + 2 < set.pool.size()) {
        const std::uint32_t length = set.pool[at + 1] | (set.pool[at + 2] << 8);
        end += length;
        if (k < end) return set.pool[at];
        // Stops once the run is covered, before the end byte could be taken for an entry.
        if (end >= c.run_length[byte]) break;
        at += 3;
    }
    return -1;
}

int catalog_of(const WldCodes &codes, const Subdb &s, std::uint32_t block) {
    return codes.format == FORMAT_IDX1 ? s.catalog[block] : s.vmap_catalog;
}

}  // namespace

const std::array<std::uint8_t, 4> &value_permutation(std::uint8_t vmap) {
    static const auto table = make_permutations();
    return table[vmap];
}

const std::uint16_t *run_lengths(const WldCodes &codes, const Subdb &s, std::uint32_t block) {
    if (codes.format == FORMAT_PARTIALS) return s.partials ? partials_tables().flagged : partials_tables().plain;
    return codes.catalogs->catalogs[catalog_of(codes, s, block)].run_length.data();
}

int raw_value(const WldCodes &codes, const Subdb &s, std::uint32_t block, std::uint8_t byte, std::uint32_t k) {
    if (codes.format != FORMAT_PARTIALS) return pool_value(*codes.catalogs, catalog_of(codes, s, block), byte, k);
    if (!s.partials) {
        if (byte > 80) return (byte - 81) / 58 + 1;
        if (k > 3) return -1;
        static constexpr int POWERS[4] = {1, 3, 9, 27};
        // Lowest digit first: byte 50 gives 3, 2, 3, 2 for k = 0 to 3.
        return (byte / POWERS[k]) % 3 + 1;
    }
    if (byte > 35) return (byte - 36) / 36;
    if (k > 1) return -1;
    // Byte 20 gives 2, then 3.
    return k == 0 ? byte % 6 : (byte / 6) % 6;
}

// Expects a raw value of 0 or more, so the -1 of raw_value has to be dealt with before the call;
// values above the format's range become 0.
int mapped_value(const WldCodes &codes, const Subdb &s, std::uint32_t block, int raw) {
    switch (codes.format) {
    case FORMAT_IDX1: return raw <= 3 ? value_permutation(s.vmap[block])[raw] : 0;
    case FORMAT_VMAP: return raw <= 5 ? s.mapped[raw] : 0;
    default: return raw <= 5 ? raw : 0;
    }
}
