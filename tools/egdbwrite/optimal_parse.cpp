/*
 * Finds a block's tokens by dynamic programming over the positions of the window. Costs are token
 * counts: each reached position, taken in rising order, offers every fitting token as a step to a
 * later position, and Paths remembers the cheapest way into each. The furthest position within the
 * limit is then picked, and the tokens are read back from there to the start. No token may cross
 * the end of a subslice, so every kind of match is checked against piece_end or a stretch cut
 * there.
 */
#include "egdbwrite/optimal_parse.h"

#include <array>
#include <limits>

namespace {

// The limit must stay below this value, since costs are compared with it directly and an unreached
// position would otherwise count as reached.
constexpr std::uint16_t UNREACHED = std::numeric_limits<std::uint16_t>::max();

bool fits(std::uint8_t raw, int want) { return raw == RAW_FREE || raw == want; }

// stretch[r][q]: how many positions from q fit raw r before their subslice ends.
std::array<std::vector<std::uint32_t>, 3> stretches(const ParseWindow &w) {
    const std::size_t n = w.raw.size();
    std::array<std::vector<std::uint32_t>, 3> s;
    for (int r = 0; r < 3; ++r) {
        s[r].assign(n + 1, 0);
        for (std::size_t q = n; q-- > 0;)
            if (fits(w.raw[q], r)) s[r][q] = 1 + (q + 1 < w.piece_end[q] ? s[r][q + 1] : 0);
    }
    return s;
}

struct Paths {
    std::vector<std::uint16_t> cost;
    std::vector<std::uint32_t> length;  // of the last token into each position
    std::vector<std::uint8_t> byte;

    explicit Paths(std::size_t n) : cost(n + 1, UNREACHED), length(n + 1, 0), byte(n + 1, 0) { cost[0] = 0; }

    void relax(std::size_t q, std::uint32_t l, std::uint8_t b) {
        const std::uint16_t c = static_cast<std::uint16_t>(cost[q] + 1);
        // The strict comparison keeps the first of equally cheap paths, which makes the output
        // repeatable.
        if (c < cost[q + l]) cost[q + l] = c, length[q + l] = l, byte[q + l] = b;
    }
};

// Patterns of up to four raw values and of up to six raw 0 and 1 that match
// exactly the next `l` positions.
void relax_patterns(const ParseWindow &w, const EncoderCatalog &cat, std::size_t q, Paths &p) {
    const std::size_t room = w.piece_end[q] - q;
    unsigned code = 0, bits = 0, free = 0;
    bool binary = true;
    for (std::size_t l = 1; l <= 6 && l <= room; ++l) {
        const std::uint8_t r = w.raw[q + l - 1];
        const unsigned at = static_cast<unsigned>(l - 1);
        // A free position leaves its code bits at zero; its bit in the free mask makes the table
        // ignore them.
        if (r == RAW_FREE) free |= 1u << at;
        else code |= static_cast<unsigned>(r & 3) << (2 * at), bits |= static_cast<unsigned>(r & 1) << at;
        binary = binary && (r == RAW_FREE || r <= 1);
        // Single positions are already covered by the runs.
        if (l >= 2 && l <= 4) {
            const PatternByte t = cat.patterns[l][code & 0xff][free & 0xf];
            // A shorter match is skipped here because it was already tried at its own length.
            if (t.length == l) p.relax(q, static_cast<std::uint32_t>(l), t.byte);
        } else if (l >= 5 && binary) {
            const PatternByte t = cat.binaries[l][bits][free];
            if (t.length == l) p.relax(q, static_cast<std::uint32_t>(l), t.byte);
        }
    }
}

void relax_from(const ParseWindow &w, const EncoderCatalog &cat, const std::array<std::vector<std::uint32_t>, 3> &s,
                std::size_t q, Paths &p) {
    for (int r = 0; r < 3; ++r)
        for (const LengthByte &e : cat.runs[r]) {
            if (e.length > s[r][q]) break;
            p.relax(q, e.length, e.byte);
        }
    // A run of raw 0 ended by one position of another raw value.
    for (int k = 1; k < 3; ++k)
        for (const LengthByte &e : cat.breaks[k]) {
            // Both conditions stay true for longer runs, so the loop can stop. The second one
            // keeps the ending position inside the same subslice.
            if (e.length > s[0][q] || q + e.length >= w.piece_end[q]) break;
            if (fits(w.raw[q + e.length], k)) p.relax(q, e.length + 1, e.byte);
        }
    relax_patterns(w, cat, q, p);
}

}  // namespace

std::vector<ParsedToken> optimal_parse(const ParseWindow &w, const EncoderCatalog &cat, std::uint32_t limit) {
    const std::size_t n = w.raw.size();
    const auto s = stretches(w);
    Paths p(n);
    std::size_t furthest = 0;
    for (std::size_t q = 0; q < n; ++q) {
        // One more token from here would pass the limit. This also skips unreached positions.
        if (p.cost[q] >= limit) continue;
        relax_from(w, cat, s, q, p);
    }
    // Position 0 costs nothing, so the search always succeeds, and an empty window gives no
    // tokens.
    for (std::size_t q = n + 1; q-- > 0;)
        if (p.cost[q] <= limit) {
            furthest = q;
            break;
        }
    std::vector<ParsedToken> tokens(p.cost[furthest]);
    // Each stored length leads back to the previous token's end. For tokens of 3 and then 2
    // positions, length[5] is 2 and length[3] is 3, so the vector is filled from its end.
    for (std::size_t q = furthest, i = tokens.size(); i-- > 0; q -= p.length[q]) tokens[i] = {p.byte[q], p.length[q]};
    return tokens;
}
