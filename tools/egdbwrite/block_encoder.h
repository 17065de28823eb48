#pragma once
// Encodes the subslices of one data file into 4096-byte blocks of tokens.
//
// Every byte is one whole token and no token runs past the end of its
// subslice, so subslices follow one another with no gap, a subslice may
// begin anywhere in a block, and every 64-byte miniblock begins with a new
// token. Each block has one catalog and one value permutation, shared by
// every subslice with bytes in it: the permutation makes the commonest
// value of the runs ahead raw 0, and the catalog is the one whose greedy
// encoding covers the most positions in the block (or, in the last block,
// uses the fewest bytes). A block's start, for a subslice, is the offset of
// the first position whose token lies in that block.

#include <cstdint>
#include <vector>

#include "egdbwrite/encoder_catalog.h"
#include "egdbwrite/value_runs.h"

inline constexpr std::uint32_t BLOCK_SIZE = 4096;
inline constexpr std::uint32_t MINIBLOCK_SIZE = 64;

struct BlockEntry {
    std::uint32_t start = 0;  // offset of its first position within the subslice
    std::uint8_t catalog = 0;
    std::uint8_t vmap = 0;
};

struct SubsliceLayout {
    std::uint32_t first_block = 0;
    std::uint32_t start_offset = 0;  // byte of its first token in the first block
    std::vector<BlockEntry> blocks;  // one per block it touches
};

struct EncodedFile {
    std::vector<std::uint8_t> data;
    std::vector<SubsliceLayout> layouts;  // one per subslice, in order
};

// `subslices` holds the runs of each subslice in file order (none empty).
EncodedFile encode_subslices(const std::vector<std::vector<ValueRun>> &subslices,
                             const std::vector<EncoderCatalog> &catalogs, int jobs);
