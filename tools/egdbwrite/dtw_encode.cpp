/*
 * Encodes one subslice in a fixed order: pairing rewrites `symbols`, and both the code counts and
 * the packing must see that rewritten sequence.
 */
#include "egdbwrite/dtw_encode.h"

#include "egdbwrite/dtw_symbols.h"

EncodedDtwSubslice encode_dtw_subslice(std::vector<std::uint16_t> symbols) {
    EncodedDtwSubslice e;
    fill_free_symbols(symbols);
    e.alphabet = pair_symbols(symbols);
    std::vector<std::uint64_t> counts(e.alphabet.symbols.size(), 0);
    for (std::uint16_t s : symbols) ++counts[s];
    e.codes = canonical_codes(code_lengths(counts, MAX_CODE_LENGTH));
    e.packed = pack_miniblocks(symbols, e.codes, e.alphabet.run);
    return e;
}
