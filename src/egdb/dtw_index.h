#pragma once
// Reading the binary index file of a distance-to-win set: one record per
// subslice with its symbols, code lengths, data position and the 17-bit
// position counts of its miniblocks.

#include <cstdint>
#include <vector>

#include "egdb/dtw_tables.h"
#include "egdb/egdb_driver.h"

// Per slice (the slice table index of material and side), its subslices;
// empty when the slice is absent.
using DtwSliceTable = std::vector<std::vector<DtwSubslice>>;

struct DtwIndexSource {
    const std::uint8_t *bytes = nullptr;
    std::size_t size = 0;
    const char *name = "";          // the index file, for messages
    int file_index = 0;
    int pieces = 0;                 // of the file's slices
    std::uint64_t data_blocks = 0;  // blocks of the data file
};

struct DtwIndexTotals {
    std::uint64_t allocated = 0;   // bytes of index data kept
    std::uint64_t miniblocks = 0;  // over all subslices of the file
};

// Reads every record into `slices`. False after logging the reason when the
// file is cut short, inconsistent or damaged; `slices` may then hold part of
// the file.
bool read_dtw_index(const DtwIndexSource &source, DtwSliceTable &slices, const EgdbMessageFunction &message,
                    DtwIndexTotals &totals);

// The position count of miniblock `i` from the packed 17-bit values at
// `packed` (three bytes starting at byte 17 i / 8).
inline std::uint32_t miniblock_length(const std::uint8_t three[3], std::uint32_t i) {
    const std::uint32_t v = std::uint32_t{three[0]} | std::uint32_t{three[1]} << 8 | std::uint32_t{three[2]} << 16;
    return (v >> (i % 8)) & 0x1FFFF;
}
