#pragma once
// One subslice record of a distance-to-win index file (binary, every
// number little-endian and unsigned):
//
//   pieces, black men, black kings, white men, white kings, side to move
//                                              1 byte each
//   subslice number                            16 bits
//   permutation                                1 byte, 0 (not used)
//   symbol count S, then S x (first, second)   16 bits, S x 2 x 16 bits
//   code count C, then C x (symbol, length)    16 bits, C x (16 + 8 bits)
//   start block, first miniblock               32 bits, 16 bits
//   block count, miniblock count M             32 bits, 32 bits
//   the positions of each miniblock            17 bits each, packed from
//                                              the lowest bit (value i at
//                                              bit 17 i), ceil(17 M / 8) bytes

#include <cstdint>
#include <string>
#include <vector>

#include "egdbsolve/slice_catalogue.h"
#include "egdbwrite/dtw_huffman.h"
#include "egdbwrite/dtw_pairs.h"

struct DtwPlacement {
    std::uint32_t start_block = 0;
    std::uint16_t first_miniblock = 0;  // 0 to 7 within the start block
    std::uint32_t block_count = 0;      // blocks the subslice touches
};

void append_dtw_record(std::string &out, const SliceId &slice, std::uint16_t subslice, const DtwAlphabet &alphabet,
                       const std::vector<CodeEntry> &codes, const DtwPlacement &place,
                       const std::vector<std::uint32_t> &miniblock_positions);
