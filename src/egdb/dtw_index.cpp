/*
 * Turns the bytes of an index file into subslices of the slice table, record by record until the
 * bytes run out. One cursor is shared by all the readers, so the fields must be taken in file
 * order. Each record is built in a local subslice, checked against the file's piece count and data
 * size, and moved into the table only once everything has passed. A failure travels back as a kind
 * plus a message text; the outer loop logs it and stops, leaving earlier records in place.
 */
#include "egdb/dtw_index.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <new>

#include "egdb/dtw_codes.h"
#include "egdb/egdb_log.h"
#include "egdb/material.h"
#include "egdb/position_index.h"

namespace {

// Borrows the bytes. `at` must never pass `size`, or left() would wrap to a huge number; so every
// advance follows a check of what is left.
struct Cursor {
    const std::uint8_t *bytes;
    std::size_t size;
    std::size_t at = 0;

    std::size_t left() const { return size - at; }
    // A little-endian number of `n` bytes; false when the file ends first.
    bool take(int n, std::uint64_t &value) {
        // On failure neither the position nor `value` changes.
        if (left() < static_cast<std::size_t>(n)) return false;
        value = 0;
        // The lowest byte comes first: 0x34 0x12 gives 0x1234.
        for (int i = 0; i < n; ++i) value |= std::uint64_t{bytes[at + i]} << (8 * i);
        at += n;
        return true;
    }
};

struct Header {
    int pieces = 0;
    Material material;
    int side = 0;
    std::uint64_t subslice = 0;
};

bool read_header(Cursor &in, Header &h) {
    std::uint64_t v[7];
    const int sizes[7] = {1, 1, 1, 1, 1, 1, 2};
    for (int i = 0; i < 7; ++i)
        if (!in.take(sizes[i], v[i])) return false;
    h.pieces = static_cast<int>(v[0]);
    h.material = Material{static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3]), static_cast<int>(v[4])};
    h.side = static_cast<int>(v[5]);
    h.subslice = v[6];
    return true;
}

// A material the slice table and the position index can hold, of the file's
// count, and a subslice that exists.
bool header_consistent(const Header &h, int file_pieces) {
    const Material &m = h.material;
    // The side was read from an unsigned byte, so only the upper bound needs a test.
    if (h.pieces != total_pieces(m) || h.pieces != file_pieces || h.side > 1) return false;
    for (int c : {m.bm, m.bk, m.wm, m.wk})
        if (c > 5) return false;
    // Counts that pass one by one can still be too many together: 3 men and 3 kings make 6 for one
    // side.
    if (black_pieces(m) == 0 || white_pieces(m) == 0 || black_pieces(m) > 5 || white_pieces(m) > 5) return false;
    return h.subslice < subslice_count(m, DTW_SUBSLICE_SIZE);
}

bool read_symbols(Cursor &in, DtwSubslice &s, std::uint64_t count) {
    // Four bytes per symbol, checked before anything is allocated: 11 bytes left hold 2 symbols,
    // so a count of 3 is refused. The takes below therefore cannot fail and their results are
    // ignored.
    if (in.left() / 4 < count) return false;
    s.symbols.resize(count);
    for (DtwSymbol &sym : s.symbols) {
        std::uint64_t first = 0, second = 0;
        in.take(2, first);
        in.take(2, second);
        sym.first = static_cast<std::uint16_t>(first);
        sym.second = static_cast<std::uint16_t>(second);
    }
    return true;
}

bool read_codes(Cursor &in, DtwSubslice &s, std::uint64_t count) {
    // Three bytes per code here, with the same guarantee for the takes below. The canonical code
    // itself is not in the file and stays 0 until dtw_canonical_codes fills it.
    if (in.left() / 3 < count) return false;
    s.codes.resize(count);
    for (DtwCode &c : s.codes) {
        std::uint64_t symbol = 0, length = 0;
        in.take(2, symbol);
        in.take(1, length);
        c.symbol = static_cast<std::uint16_t>(symbol);
        c.length = static_cast<std::uint8_t>(length);
    }
    return true;
}

// The block starts from the 17-bit lengths; false when they cover fewer
// positions than the subslice holds.
bool walk_lengths(const std::uint8_t *packed, DtwSubslice &s, std::uint64_t positions) {
    s.block_starts.reserve(s.block_count);
    s.block_starts.push_back(0);
    std::uint64_t sum = 0;
    for (std::uint32_t i = 0; i < s.miniblock_count; ++i) {
        // The subslice may begin inside a block. With first_miniblock 3, the second block starts
        // at i = 5, as 5 + 3 = 8. The test i > 0 keeps block 0 from being entered twice when
        // first_miniblock is 0.
        if (i > 0 && (i + s.first_miniblock) % DTW_MINIBLOCKS == 0) s.block_starts.push_back(sum);
        // Miniblock 3 starts at bit 51, which is byte 6, shift 3. A shift of at most 7 plus 17
        // bits fits in three bytes, so the last read stays inside the packed bytes.
        sum += miniblock_length(packed + std::uint64_t{17} * i / 8, i);
    }
    return sum >= positions;
}

std::uint64_t subslice_positions(const Header &h) {
    const std::uint64_t n = slice_size(h.material);
    const std::uint64_t before = h.subslice * DTW_SUBSLICE_SIZE;
    // The last subslice holds only the remainder. The subtraction relies on header_consistent
    // having accepted the subslice number.
    return std::min<std::uint64_t>(DTW_SUBSLICE_SIZE, n - before);
}

// SHORT and DAMAGED are logged with the current field text, the others with a fixed message.
enum Failure { NONE, SHORT, INCONSISTENT, DAMAGED, NO_MEMORY, NO_SUBDB };

// One record; on failure `field` is the message of the field that failed.
Failure read_record(Cursor &in, const DtwIndexSource &src, DtwSliceTable &slices, DtwIndexTotals &totals,
                    const char *&field) {
    Header h;
    // `field` is set ahead of the reads it describes, so an early return leaves the right text for
    // the caller.
    field = "Error reading subslice data %s\n";
    if (!read_header(in, h)) return SHORT;
    if (!header_consistent(h, src.pieces)) return INCONSISTENT;
    std::uint64_t v = 0;
    field = "Error reading permutation %s\n";
    // This byte is only stepped over; the next take overwrites `v`.
    if (!in.take(1, v)) return SHORT;

    DtwSubslice s;
    s.file = src.file_index;
    field = "Error in %s reading nsyms\n";
    if (!in.take(2, v)) return SHORT;
    field = "Error reading rp syms from %s\n";
    if (!read_symbols(in, s, v)) return SHORT;
    if (!dtw_run_lengths(s.symbols, s.run_length)) return DAMAGED;
    field = "Error in %s reading nsyms\n";
    if (!in.take(2, v)) return SHORT;
    field = "Error reading huffcodes from %s\n";
    if (!read_codes(in, s, v)) return SHORT;
    // Needs the symbol count, because decoding later indexes the symbols and run lengths by a
    // code's symbol without a check.
    if (!dtw_canonical_codes(s.codes, s.symbols.size(), s.decode)) return DAMAGED;
    dtw_first_rows(s.decode, s.first_row);

    field = "Error reading start blocknum from %s\n";
    if (!in.take(4, v)) return SHORT;
    s.start_block = static_cast<std::uint32_t>(v);
    if (s.start_block >= src.data_blocks) return DAMAGED;
    field = "Error reading first miniblock num from %s\n";
    if (!in.take(2, v)) return SHORT;
    if (v >= DTW_MINIBLOCKS) return INCONSISTENT;
    s.first_miniblock = static_cast<int>(v);
    field = "Error reading num blocks from %s\n";
    if (!in.take(4, v)) return SHORT;
    s.block_count = static_cast<std::uint32_t>(v);
    field = "Error reading num mini blocks from %s\n";
    if (!in.take(4, v)) return SHORT;
    s.miniblock_count = static_cast<std::uint32_t>(v);
    // Rounds up to whole blocks, counting the miniblocks skipped at the front: 20 miniblocks from
    // position 3 need (20 + 3 + 7) / 8 = 3 blocks. The 64-bit sum cannot wrap.
    if (s.miniblock_count == 0 ||
        s.block_count != (std::uint64_t{s.miniblock_count} + s.first_miniblock + DTW_MINIBLOCKS - 1) / DTW_MINIBLOCKS)
        return INCONSISTENT;
    field = "Error reading miniblock data from %s\n";
    const std::uint64_t packed_bytes = (std::uint64_t{17} * s.miniblock_count + 7) / 8;
    if (in.left() < packed_bytes) return SHORT;
    // Must come before walk_lengths, which reserves memory for block_count entries.
    if (std::uint64_t{s.start_block} + s.block_count > src.data_blocks) return DAMAGED;
    // The lengths are not kept in memory; lookups read them again from this offset.
    s.lengths_at = in.at;
    if (!walk_lengths(in.bytes + in.at, s, subslice_positions(h))) return DAMAGED;
    in.at += packed_bytes;

    std::vector<DtwSubslice> &slice = slices[slice_table_index(h.material, h.side)];
    // The first record of a slice makes room for all its subslices; those without a record stay
    // not present.
    if (slice.empty()) {
        try {
            slice.resize(subslice_count(h.material, DTW_SUBSLICE_SIZE));
        } catch (const std::bad_alloc &) {
            return NO_SUBDB;
        }
    }
    field = "Error reading index files.\n";
    if (slice[h.subslice].present) return DAMAGED;  // the same subslice twice
    s.present = true;
    // Counted before the move below, which empties the vectors of `s`.
    totals.miniblocks += s.miniblock_count;
    totals.allocated += sizeof(DtwSubslice) + s.symbols.size() * (sizeof(DtwSymbol) + 4) +
                        s.codes.size() * sizeof(DtwCode) + s.decode.size() * sizeof(DtwDecodeRow) +
                        s.block_starts.size() * 8;
    slice[h.subslice] = std::move(s);
    return NONE;
}

}  // namespace

bool read_dtw_index(const DtwIndexSource &source, DtwSliceTable &slices, const EgdbMessageFunction &message,
                    DtwIndexTotals &totals) {
    Cursor in{source.bytes, source.size};
    // Only an exact end finishes the file: stray bytes after the last record are read as a header
    // and fail as SHORT.
    while (in.left() > 0) {
        const char *field = "";
        Failure f = NONE;
        try {
            f = read_record(in, source, slices, totals, field);
        } catch (const std::bad_alloc &) {
            f = NO_MEMORY;
        }
        switch (f) {
        // Goes on with the while loop, to the next record.
        case NONE: continue;
        case SHORT:
        case DAMAGED: egdb_log(message, field, source.name); return false;  // the field where it goes wrong
        case INCONSISTENT: egdb_log(message, "Index file %s header inconsistent\n", source.name); return false;
        case NO_MEMORY: egdb_log(message, "Out of memory reading index files.\n"); return false;
        case NO_SUBDB: egdb_log(message, "Cannot allocate subslice subdb\n"); return false;
        }
    }
    return true;
}
