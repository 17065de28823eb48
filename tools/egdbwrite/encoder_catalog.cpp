/*
 * Inverts the token catalogs, which give a token for each byte, into tables that give a byte for
 * the raw values to be written. For every catalog it walks the 256 bytes in rising order and
 * offers each usable token to the pattern and binary tables, and to the run and break lists when
 * its shape suits. The tables keep the longest match and, between equals, the lowest byte, so the
 * visiting order decides the result. The lists are sorted last, because their readers stop at the
 * first length that is too long.
 */
#include "egdbwrite/encoder_catalog.h"

#include <algorithm>

#include "egdbwrite/catalog_design.h"

namespace {

void add_binary(EncoderCatalog &c, const TokenDefinition &d, std::uint8_t byte) {
    const std::uint32_t length = token_length(d);
    if (length > 6 || std::any_of(d.begin(), d.end(), [](const TokenEntry &e) { return e.raw > 1; })) return;
    unsigned bits = 0;
    int at = 0;
    for (const TokenEntry &e : d)
        for (int i = 0; i < e.length; ++i) bits |= static_cast<unsigned>(e.raw) << at++;
    // Starting n at the token's length means a lookup with n positions left is never given a token
    // that runs past them.
    for (std::uint32_t n = length; n <= 6; ++n)
        for (unsigned b = 0; b < 64; ++b)
            for (unsigned free = 0; free < 64; ++free) {
                // Only positions inside the token that are not free must agree. With length 3 and
                // free 0b010, fixed is 0b101, so position 1 is ignored.
                const unsigned fixed = ~free & ((1u << length) - 1);
                PatternByte &p = c.binaries[n][b][free];
                if ((b & fixed) == (bits & fixed) && p.length < length) p = {static_cast<std::uint8_t>(length), byte};
            }
}

void add_pattern(EncoderCatalog &c, const TokenDefinition &d, std::uint8_t byte) {
    const std::uint32_t length = token_length(d);
    if (length > 4) return;
    unsigned code = 0;
    int at = 0;
    for (const TokenEntry &e : d)
        for (int i = 0; i < e.length; ++i) code |= static_cast<unsigned>(e.raw) << (2 * at++);
    for (std::uint32_t n = length; n <= 4; ++n)
        for (unsigned c4 = 0; c4 < 256; ++c4)
            for (unsigned free = 0; free < 16; ++free) {
                bool fits = true;
                for (std::uint32_t i = 0; i < length && fits; ++i)
                    fits = (free >> i & 1) != 0 || ((c4 >> (2 * i)) & 3) == ((code >> (2 * i)) & 3);
                PatternByte &p = c.patterns[n][c4][free];
                if (fits && p.length < length) p = {static_cast<std::uint8_t>(length), byte};
            }
}

void sort_lengths(std::vector<LengthByte> &v) {
    // Bytes were added in rising order, and the stable sort keeps that order within a length, so
    // the lowest byte survives the erase below.
    std::stable_sort(v.begin(), v.end(), [](const LengthByte &a, const LengthByte &b) { return a.length < b.length; });
    // Keep the first byte of each length.
    v.erase(std::unique(v.begin(), v.end(), [](const LengthByte &a, const LengthByte &b) { return a.length == b.length; }),
            v.end());
}

}  // namespace

std::vector<EncoderCatalog> encoder_catalogs(const TokenCatalogSet &set) {
    std::vector<EncoderCatalog> out(set.catalogs.size());
    for (std::size_t c = 0; c < set.catalogs.size(); ++c) {
        EncoderCatalog &e = out[c];
        for (int b = 0; b < 256; ++b) {
            const TokenDefinition d = catalog_token(set, static_cast<int>(c), b);
            const auto byte = static_cast<std::uint8_t>(b);
            // Raw values above 3 would not fit the two-bit codes or the four-element arrays.
            if (d.empty() || std::any_of(d.begin(), d.end(), [](const TokenEntry &t) { return t.raw > 3; })) continue;
            add_pattern(e, d, byte);
            add_binary(e, d, byte);
            if (d.size() == 1) e.runs[d[0].raw].push_back({d[0].length, byte});
            // The length kept is that of the raw-0 run alone: five of raw 0 and then one of raw 2
            // goes into breaks[2] as 5, though the token covers six positions.
            if (d.size() == 2 && d[0].raw == 0 && d[1].raw != 0 && d[1].length == 1)
                e.breaks[d[1].raw].push_back({d[0].length, byte});
        }
        for (auto &v : e.runs) sort_lengths(v);
        for (auto &v : e.breaks) sort_lengths(v);
    }
    return out;
}
