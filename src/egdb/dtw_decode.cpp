#include "egdb/dtw_decode.h"

namespace {

std::uint64_t word_at(const std::uint8_t *miniblock, int i) {
    const std::uint8_t *p = miniblock + 4 * i;
    return std::uint64_t{p[0]} | std::uint64_t{p[1]} << 8 | std::uint64_t{p[2]} << 16 | std::uint64_t{p[3]} << 24;
}

// The row of the code at the top of `top`: the first, from the shortest
// length, whose first code is not above it.
const DtwDecodeRow *row_of(const DtwSubslice &s, std::uint32_t top) {
    for (std::size_t r = s.first_row[top >> 24]; r < s.decode.size(); ++r)
        if (s.decode[r].shifted <= top) return &s.decode[r];
    return nullptr;
}

// Unfolds pair `symbol` (covering positions from `covered`) down to the leaf
// holding position `offset`. Every part covers fewer positions than its
// pair, so this ends.
int unfold(const DtwSubslice &s, std::uint32_t symbol, std::uint64_t covered, std::uint64_t offset) {
    while (s.symbols[symbol].first != symbol) {
        const DtwSymbol &pair = s.symbols[symbol];
        const std::uint64_t first_run = s.run_length[pair.first];
        if (offset >= covered + first_run) {
            covered += first_run;
            symbol = pair.second;
        } else {
            symbol = pair.first;
        }
    }
    return static_cast<int>(symbol);
}

}  // namespace

int dtw_decode_miniblock(const DtwSubslice &s, const std::uint8_t *miniblock, std::uint64_t offset) {
    std::uint64_t window = word_at(miniblock, 0) << 32 | word_at(miniblock, 1);
    int valid = 64;
    int next = 2;
    std::uint64_t covered = 0;
    for (;;) {
        if (valid < 32 && next < DTW_MINIBLOCK_WORDS) {
            window |= word_at(miniblock, next++) << (32 - valid);
            valid += 32;
        }
        const std::uint32_t top = static_cast<std::uint32_t>(window >> 32);
        const DtwDecodeRow *row = row_of(s, top);
        if (!row || row->length > valid) return DTW_DECODE_FAILED;
        const std::uint32_t index =
            row->length == 0 ? row->first_index : row->first_index + ((top - row->shifted) >> (32 - row->length));
        if (index >= row->end_index) return DTW_DECODE_FAILED;  // a code the table lacks
        const std::uint32_t symbol = s.codes[index].symbol;
        const std::uint64_t run = s.run_length[symbol];
        if (offset < covered + run) return unfold(s, symbol, covered, offset);
        window <<= row->length;
        valid -= row->length;
        covered += run;
    }
}
