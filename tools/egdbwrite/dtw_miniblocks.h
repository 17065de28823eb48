#pragma once
// The bit streams of a distance-to-win subslice: 512-byte miniblocks of 128
// 32-bit words (stored little-endian), each filled from the most
// significant bit of word 0 downwards with whole codes. A miniblock is
// closed when the next code does not fit its 4096 bits or would take it
// past MAX_SYMBOL_RUN positions; the rest of it stays zero.

#include <cstdint>
#include <vector>

#include "egdbwrite/dtw_huffman.h"

inline constexpr std::uint32_t DTW_BLOCK_BYTES = 4096;
inline constexpr std::uint32_t DTW_MINIBLOCK_BYTES = 512;
inline constexpr std::uint32_t DTW_MINIBLOCKS_PER_BLOCK = 8;
inline constexpr std::uint32_t DTW_MINIBLOCK_WORDS = 128;

struct PackedSubslice {
    std::vector<std::uint32_t> words;      // DTW_MINIBLOCK_WORDS per miniblock
    std::vector<std::uint32_t> positions;  // positions in each miniblock
};

// `codes` is the code list; `run` the positions of each symbol.
PackedSubslice pack_miniblocks(const std::vector<std::uint16_t> &sequence, const std::vector<CodeEntry> &codes,
                               const std::vector<std::uint32_t> &run);
