#pragma once
// One subslice of a distance-to-win file encoded: its symbols, its code
// list and its miniblocks.

#include <cstdint>
#include <vector>

#include "egdbwrite/dtw_huffman.h"
#include "egdbwrite/dtw_miniblocks.h"
#include "egdbwrite/dtw_pairs.h"

struct EncodedDtwSubslice {
    DtwAlphabet alphabet;
    std::vector<CodeEntry> codes;
    PackedSubslice packed;
};

// `symbols` holds the distance symbol of every position of the subslice,
// DTW_FREE where any symbol will do.
EncodedDtwSubslice encode_dtw_subslice(std::vector<std::uint16_t> symbols);
