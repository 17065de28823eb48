/*
 * Appends one subslice record to a growing index string, field after field with no padding. A
 * reader has to walk the record in order, and the counts written ahead of the symbol, code and
 * miniblock lists tell it where each list ends.
 */
#include "egdbwrite/dtw_index.h"

namespace {

// Sends the lowest byte first whatever the host's byte order; bits of `v` above `bytes` bytes are
// dropped.
void put(std::string &out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xff);
}

void put_lengths(std::string &out, const std::vector<std::uint32_t> &values) {
    // 17 bits hold up to 131071, which is MAX_SYMBOL_RUN, the cap that packing puts on a
    // miniblock's positions.
    std::vector<std::uint8_t> bits((17 * values.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < values.size(); ++i)
        for (int b = 0; b < 17; ++b)
            if (values[i] >> b & 1) {
                // Value 1 starts at bit 17, which is bit 1 of byte 2.
                const std::size_t at = 17 * i + static_cast<std::size_t>(b);
                bits[at / 8] = static_cast<std::uint8_t>(bits[at / 8] | 1 << (at % 8));
            }
    out.append(bits.begin(), bits.end());
}

}  // namespace

void append_dtw_record(std::string &out, const SliceId &slice, std::uint16_t subslice, const DtwAlphabet &alphabet,
                       const std::vector<CodeEntry> &codes, const DtwPlacement &place,
                       const std::vector<std::uint32_t> &miniblock_positions) {
    const Material &m = slice.material;
    for (int v : {total_pieces(m), m.bm, m.bk, m.wm, m.wk, slice.side}) put(out, static_cast<std::uint64_t>(v), 1);
    put(out, subslice, 2);
    put(out, 0, 1);
    put(out, alphabet.symbols.size(), 2);
    for (const DtwSymbol &s : alphabet.symbols) {
        put(out, s.first, 2);
        put(out, s.second, 2);
    }
    put(out, codes.size(), 2);
    for (const CodeEntry &c : codes) {
        put(out, c.symbol, 2);
        put(out, c.length, 1);
    }
    put(out, place.start_block, 4);
    put(out, place.first_miniblock, 2);
    put(out, place.block_count, 4);
    put(out, miniblock_positions.size(), 4);
    put_lengths(out, miniblock_positions);
}
