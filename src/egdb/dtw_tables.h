#pragma once
// What a distance-to-win driver keeps of a subslice: its symbols with their
// run lengths, its canonical Huffman codes and decode table, where its data
// begin and where each block's first position lies.

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int DTW_BLOCK_SIZE = 4096;
inline constexpr int DTW_MINIBLOCK_SIZE = 512;
inline constexpr int DTW_MINIBLOCKS = DTW_BLOCK_SIZE / DTW_MINIBLOCK_SIZE;  // per block
inline constexpr int DTW_MINIBLOCK_WORDS = DTW_MINIBLOCK_SIZE / 4;
inline constexpr int DTW_MAX_CODE_LENGTH = 32;

// Symbol k is a leaf (one position of value k) when first == k, else a pair.
struct DtwSymbol {
    std::uint16_t first = 0;
    std::uint16_t second = 0;
};

struct DtwCode {
    std::uint16_t symbol = 0;
    std::uint8_t length = 0;
    std::uint32_t code = 0;  // canonical code, in the low `length` bits
};

// One row per distinct code length, shortest first.
struct DtwDecodeRow {
    int length = 0;
    std::uint32_t first_index = 0;  // in the code list
    std::uint32_t end_index = 0;    // one past the last entry of this length
    std::uint32_t shifted = 0;      // the first entry's code at the top of 32 bits
};

struct DtwSubslice {
    bool present = false;
    int file = -1;  // index in the file table
    std::vector<DtwSymbol> symbols;
    std::vector<std::uint32_t> run_length;  // per symbol
    std::vector<DtwCode> codes;
    std::vector<DtwDecodeRow> decode;
    // Per value of a window's top byte, the first row that can hold its code:
    // the rows before it have first codes whose top byte is above it.
    std::array<std::uint8_t, 256> first_row{};
    std::uint32_t start_block = 0;
    int first_miniblock = 0;
    std::uint32_t block_count = 0;
    std::uint32_t miniblock_count = 0;
    std::uint64_t lengths_at = 0;            // byte offset of the 17-bit lengths in the index file
    std::vector<std::uint64_t> block_starts;  // offset of each block's first position
};
