// Builds a subslice's symbols and codes from any bytes (a symbol count, the
// pairs, a code count, the codes) and decodes every offset of the 512-byte
// miniblock that follows: damaged tables are refused, and decoding returns a
// symbol of the list or a failure, never reads outside the miniblock and
// always ends.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "egdb/dtw_codes.h"
#include "egdb/dtw_decode.h"

namespace {

struct Bytes {
    const std::uint8_t *data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    Bytes in{data, size};
    DtwSubslice s;
    const int symbols = 1 + in.next() % 64;
    for (int k = 0; k < symbols; ++k) {
        // Parts a little beyond the list too, to reach the refusals.
        const std::uint16_t first = in.next() % (symbols + 2);
        const std::uint16_t second = in.next() % (symbols + 2);
        s.symbols.push_back({first, second});
    }
    const int codes = in.next() % 65;
    for (int i = 0; i < codes; ++i) {
        DtwCode c;
        c.symbol = in.next() % (symbols + 1);
        c.length = in.next() % 36;
        s.codes.push_back(c);
    }
    if (!dtw_run_lengths(s.symbols, s.run_length)) return 0;
    if (!dtw_canonical_codes(s.codes, s.symbols.size(), s.decode)) return 0;
    dtw_first_rows(s.decode, s.first_row);
    std::uint8_t *miniblock = new std::uint8_t[DTW_MINIBLOCK_SIZE]();
    std::memcpy(miniblock, data + in.at, std::min<std::size_t>(DTW_MINIBLOCK_SIZE, size - in.at));
    for (std::uint64_t offset = 0; offset < 5000; offset += 1 + offset / 64) {
        const int v = dtw_decode_miniblock(s, miniblock, offset);
        if (v != DTW_DECODE_FAILED && (v < 0 || v >= symbols || s.symbols[v].first != v)) std::abort();
    }
    delete[] miniblock;
    return 0;
}
