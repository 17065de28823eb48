#pragma once
// The steps the text index files of the win/loss/draw and the
// moves-to-conversion kinds share: the subslice header, the slice table
// entry it names, and the closing block count.

#include <cstdint>
#include <new>
#include <vector>

#include "egdb/egdb_log.h"
#include "egdb/index_text_cursor.h"
#include "egdb/material.h"
#include "egdb/position_index.h"

struct IndexHeader {
    Material material;
    long long subslice = 0;
    int side = BLACK;
};

// " BASE%i,%i,%i,%i,%i,%c:"; the number of fields read, 6 for a whole
// header whose counts the slice table has room for.
int read_index_header(IndexTextCursor &c, IndexHeader &h);

// The two lines after a file's last subslice: a warning when the blocks of
// the index (`end`) and of the data file differ, then the count.
void log_index_blocks(const EgdbMessageFunction &message, std::uint64_t file_blocks, std::uint64_t end,
                      const char *name);

// The entry of `slices` the header names, its slice made on first use
// (`entry_bytes` a subslice counted in `allocated`); null when the header
// does not fit a file of `file_pieces` pieces, names a subslice out of
// range, or one stored already.
template <class Subslice>
Subslice *index_subslice_entry(std::vector<std::vector<Subslice>> &slices, const IndexHeader &h, int file_pieces,
                               std::uint64_t entry_bytes, const EgdbMessageFunction &message,
                               std::uint64_t &allocated) {
    if (black_pieces(h.material) == 0 || white_pieces(h.material) == 0 || total_pieces(h.material) != file_pieces)
        return nullptr;
    std::vector<Subslice> &slice = slices[slice_table_index(h.material, h.side)];
    const std::uint64_t count = subslice_count(h.material, WLD_SUBSLICE_SIZE);
    if (h.subslice < 0 || static_cast<std::uint64_t>(h.subslice) >= count) return nullptr;
    if (slice.empty()) {
        try {
            slice.resize(count);
        } catch (const std::bad_alloc &) {
            egdb_log(message, "Cannot allocate subslice subdb\n");
            return nullptr;
        }
        allocated += entry_bytes * count;
    }
    Subslice &s = slice[static_cast<std::size_t>(h.subslice)];
    // Stored twice; or left out of another file, whose block list still
    // points at the entry.
    if (s.present || s.file >= 0) return nullptr;
    return &s;
}
