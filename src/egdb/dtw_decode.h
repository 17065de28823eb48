#pragma once
// Decoding one 512-byte miniblock of a distance-to-win data file: Huffman
// codes read through a 64-bit window, pair symbols unfolded to a leaf.

#include <cstdint>

#include "egdb/dtw_tables.h"

inline constexpr int DTW_DECODE_FAILED = -1;

// The leaf symbol (the distance) of position `offset` of the miniblock, or
// DTW_DECODE_FAILED when its codes run out before the position is reached
// or a code is missing from the subslice's table.
int dtw_decode_miniblock(const DtwSubslice &s, const std::uint8_t *miniblock, std::uint64_t offset);
