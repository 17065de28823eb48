/*
 * Packs a symbol sequence into fixed-size miniblocks, keeping the positions each one covers.
 * pack_miniblocks decides when a new miniblock starts, and Writer only appends bits to the last
 * one, so put relies on its caller having checked that the code fits.
 */
#include "egdbwrite/dtw_miniblocks.h"

#include "egdbwrite/dtw_pairs.h"

namespace {

constexpr std::uint32_t MINIBLOCK_BITS = DTW_MINIBLOCK_WORDS * 32;

struct Writer {
    PackedSubslice out;
    std::uint32_t bits = MINIBLOCK_BITS;  // used in the current miniblock (full: none open yet)

    void open() {
        out.words.resize(out.words.size() + DTW_MINIBLOCK_WORDS, 0);
        out.positions.push_back(0);
        bits = 0;
    }

    void put(std::uint32_t code, int length) {
        std::uint32_t *words = out.words.data() + out.words.size() - DTW_MINIBLOCK_WORDS;
        while (length > 0) {
            const int space = 32 - static_cast<int>(bits % 32);
            const int take = length < space ? length : space;
            // A 5-bit code with 2 bits left in the word puts its top 2 bits there and its low 3 at
            // the top of the next word.
            const std::uint32_t part = (code >> (length - take)) & ((std::uint64_t{1} << take) - 1);
            words[bits / 32] |= part << (space - take);
            bits += static_cast<std::uint32_t>(take);
            length -= take;
        }
    }
};

}  // namespace

PackedSubslice pack_miniblocks(const std::vector<std::uint16_t> &sequence, const std::vector<CodeEntry> &codes,
                               const std::vector<std::uint32_t> &run) {
    std::vector<CodeEntry> by_symbol(run.size());
    for (const CodeEntry &e : codes) by_symbol[e.symbol] = e;
    Writer w;
    for (std::uint16_t s : sequence) {
        const CodeEntry &e = by_symbol[s];
        // The writer starts out full, so the first symbol meets the first condition and opens a
        // miniblock; positions.back() is thus not read while the list is still empty.
        if (w.bits + e.length > MINIBLOCK_BITS || w.out.positions.back() + run[s] > MAX_SYMBOL_RUN) w.open();
        w.put(e.code, e.length);
        w.out.positions.back() += run[s];
    }
    return w.out;
}
