/*
 * Parses the text index of one data file into subslice entries. A single cursor moves through the
 * text: run repeats read_subslice, which fetches the entry in the slice table and works out how
 * many positions it covers, and read_blocks checks the block starts against that count. Once the
 * text is used up, finish compares the subslices with the data file's length. MtcFile keeps
 * pointers into the slice table, so the table must not be resized after a subslice has been read.
 */
#include "egdb/mtc_index.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>

#include "egdb/material.h"
#include "egdb/index_text_reader.h"
#include "egdb/mtc_tokens.h"
#include "egdb/position_index.h"

namespace {

class MtcIndexReader {
public:
    MtcIndexReader(const MtcIndexSource &s, MtcFile &f, MtcSliceTable &t, const EgdbMessageFunction &m, std::uint64_t &a)
        : src_(s), file_(f), slices_(t), message_(m), allocated_(a), cursor_(s.text) {}

    bool run() {
        for (;;) {
            cursor_.skip_space();
            if (cursor_.at_end()) break;
            if (!read_subslice()) return false;
        }
        finish();
        return true;
    }

private:
    bool fail(const char *format) {
        egdb_log(message_, format, src_.name);
        return false;
    }

    MtcSubslice *subslice_entry(const IndexHeader &h) {
        return index_subslice_entry(slices_, h, file_.pieces, sizeof(MtcSubslice), message_, allocated_);
    }

    bool read_subslice() {
        IndexHeader h;
        if (read_index_header(cursor_, h) < 6) return fail("Error parsing %s\n");
        MtcSubslice *s = subslice_entry(h);
        if (!s) return fail("Error parsing %s\n");
        s->present = true;
        s->file = src_.file_index;
        // Only the number of the first unit may follow the header; anything else refuses the whole
        // index, not just this subslice.
        if (!std::isdigit(cursor_.peek())) {
            egdb_log(message_, "Error parsing mtc index file.\n");
            return false;
        }
        const std::uint64_t size = slice_size(h.material);
        // The last subslice of a slice holds only the remainder, so its offsets get a smaller
        // bound.
        positions_ = std::min<std::uint64_t>(WLD_SUBSLICE_SIZE, size - static_cast<std::uint64_t>(h.subslice) * WLD_SUBSLICE_SIZE);
        try {
            if (!read_blocks(*s)) return false;
        } catch (const std::bad_alloc &) {
            egdb_log(message_, "std::malloc error for indices array!\n");
            return false;
        }
        s->block_count = static_cast<std::uint32_t>(s->block_starts.size());
        // Four bytes per start, rounded up to a multiple of 16: 5 blocks take 20 bytes and count
        // as 32.
        allocated_ += (4 * static_cast<std::uint64_t>(s->block_count) + 15) / 16 * 16;
        file_.subslices.push_back(s);
        return true;
    }

    // "%d/%d": the first 4096-byte unit and the offset in it; then comment
    // lines and the first offset of every further unit, of which every
    // fourth begins a block.
    bool read_blocks(MtcSubslice &s) {
        long long unit, offset;
        if (!cursor_.number(unit) || !cursor_.literal('/') || !cursor_.number(offset))
            return fail("Bad line in %s\n");
        // The unit is bounded before it is multiplied, and the first token has to lie inside the
        // data file.
        if (unit < 0 || unit > std::numeric_limits<std::int32_t>::max() || offset < 0 || offset >= MTC_UNIT_SIZE ||
            static_cast<std::uint64_t>(unit) * MTC_UNIT_SIZE + static_cast<std::uint64_t>(offset) >= file_.size)
            return fail("Bad line in %s\n");
        // Unit 6 with offset 100 gives block 1 and start offset 2 * 4096 + 100 = 8292. The counter
        // then starts at 2, so the start of unit 7 is skipped and that of unit 8, where block 2
        // begins, is kept.
        s.first_block = static_cast<std::uint32_t>(unit / MTC_UNITS_PER_BLOCK);
        s.start_offset = static_cast<int>((unit % MTC_UNITS_PER_BLOCK) * MTC_UNIT_SIZE + offset);
        s.block_starts.push_back(0);
        int counter = static_cast<int>(unit % MTC_UNITS_PER_BLOCK);
        for (;;) {
            const std::size_t mark = cursor_.position();
            cursor_.skip_space();
            if (cursor_.peek() == '#') {
                cursor_.rest_of_line();
                continue;
            }
            long long start;
            // No number here means the subslice has ended; going back to the mark leaves the text
            // for run to read as the next header.
            if (!cursor_.number(start)) {
                cursor_.seek(mark);
                return true;
            }
            if (start < 0 || static_cast<std::uint64_t>(start) >= positions_) return fail("Bad line in %s\n");
            if (++counter < MTC_UNITS_PER_BLOCK) continue;
            counter = 0;
            // Kept starts must rise strictly, because mtc_scan_plan finds a block by halving the
            // list.
            if (static_cast<std::uint64_t>(start) <= s.block_starts.back()) return fail("Bad line in %s\n");
            s.block_starts.push_back(static_cast<std::uint32_t>(start));
        }
    }

    void finish() {
        if (file_.subslices.empty()) return;
        const MtcSubslice &last = *file_.subslices.back();
        const std::uint64_t end = static_cast<std::uint64_t>(last.first_block) + last.block_count;
        log_index_blocks(message_, file_.blocks, end, src_.name);
        drop_beyond_the_data();
    }

    // A subslice whose blocks run past the data file cannot be read: it is
    // left out.
    void drop_beyond_the_data() {
        // Only `present` is cleared: the entry stays in the file's list, and the other subslices
        // remain usable.
        for (MtcSubslice *s : file_.subslices) {
            if (static_cast<std::uint64_t>(s->first_block) + s->block_count <= file_.blocks) continue;
            egdb_log(message_, "Subslice beyond the data file in %s\n", src_.name);
            s->present = false;
        }
    }

    const MtcIndexSource &src_;
    MtcFile &file_;
    MtcSliceTable &slices_;
    const EgdbMessageFunction &message_;
    std::uint64_t &allocated_;
    IndexTextCursor cursor_;
    std::uint64_t positions_ = 0;  // of the subslice being read
};

}  // namespace

bool read_mtc_index_text(const MtcIndexSource &source, MtcFile &file, MtcSliceTable &slices,
                         const EgdbMessageFunction &message, std::uint64_t &allocated) {
    // Assigning again would wipe the entries of files read earlier and leave their subslice
    // pointers dangling.
    if (slices.size() != SLICE_TABLE_SIZE) slices.assign(SLICE_TABLE_SIZE, {});
    MtcIndexReader reader(source, file, slices, message, allocated);
    return reader.run();
}
