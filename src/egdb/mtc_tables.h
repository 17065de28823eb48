#pragma once
// What a moves-to-conversion driver keeps of its files: the subslices of
// every slice with the starts of their blocks, and the data files.

#include <cstdint>
#include <string>
#include <vector>

struct MtcSubslice {
    bool present = false;          // its header was read
    int value = 0;                 // 0: the values are in the data file
    int start_offset = 0;          // byte of its first token in its first block
    std::uint32_t block_count = 0;
    std::uint32_t first_block = 0;
    std::vector<std::uint32_t> block_starts;  // per block: offset of its first position
    int file = -1;                 // index in the file table
};

// One stored slice: its subslices (empty when absent).
using MtcSliceTable = std::vector<std::vector<MtcSubslice>>;

struct MtcFile {
    bool present = false;  // index read and data file open
    int pieces = 0;
    int stronger = 0;
    std::string base;
    std::string path;      // the data file, for messages
    std::uint64_t size = 0;
    std::uint32_t blocks = 0;
    int fd = -1;
    bool read_error_logged = false;           // a failed read is logged once
    std::vector<MtcSubslice *> subslices;     // in file order
};
