#pragma once
// Reading the text index file of one moves-to-conversion data file: the
// subslices it stores, where each begins and the first offset of each of
// its 16384-byte blocks.

#include <cstdint>
#include <string_view>

#include "egdb/egdb_driver.h"
#include "egdb/mtc_tables.h"

struct MtcIndexSource {
    std::string_view text;  // the whole index file
    const char *name = "";  // its name, for the log
    int file_index = 0;     // the data file's entry in the file table
};

// Adds the subslices of the index text to `slices` and `file` (whose
// `size`, `blocks` and `pieces` are set). Logs every problem through
// `message`; false when the database cannot be opened. `allocated` grows by
// the memory the index data takes.
bool read_mtc_index_text(const MtcIndexSource &source, MtcFile &file, MtcSliceTable &slices,
                         const EgdbMessageFunction &message, std::uint64_t &allocated);
