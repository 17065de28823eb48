#pragma once
// Reading the text index file of one data file: the subslices it stores,
// where each begins and what each of its blocks holds.

#include <cstdint>
#include <string_view>

#include "egdb/egdb_driver.h"
#include "egdb/wld_codes.h"
#include "egdb/wld_tables.h"

struct IndexSource {
    std::string_view text;        // the whole index file
    const char *name = "";        // its name, for the log
    WldFormat format = FORMAT_IDX1;
    int catalog_count = 0;        // catalogs a block or subslice may name
    int file_index = 0;           // the data file's entry in the file table
};

// Adds the subslices of the index text to `slices` and `file` (whose
// `size`, `blocks` and `pieces` are set). Logs every problem through
// `message`; false when the database cannot be opened. `allocated` grows by
// the memory the index data takes.
bool read_index_text(const IndexSource &source, DbFile &file, SliceTable &slices, const EgdbMessageFunction &message,
                     std::uint64_t &allocated);
