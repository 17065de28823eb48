#include "egdb/mtc_index.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <new>

#include "egdb/material.h"
#include "egdb/index_text_cursor.h"
#include "egdb/mtc_tokens.h"
#include "egdb/position_index.h"

namespace {

void log_line(EgdbMessageFunction message, const char *format, ...) __attribute__((format(printf, 2, 3)));
void log_line(EgdbMessageFunction message, const char *format, ...) {
    if (!message) return;
    char text[600];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    message(text);
}

struct Header {
    Material material;
    long long subslice = 0;
    int side = BLACK;
};

// " BASE%i,%i,%i,%i,%i,%c:" with counts the slice table has room for.
bool read_header(IndexTextCursor &c, Header &h) {
    c.skip_space();
    if (!c.word("BASE")) return false;
    long long v[5];
    for (int i = 0; i < 5; ++i)
        if ((i > 0 && !c.literal(',')) || !c.number(v[i])) return false;
    if (!c.literal(',') || c.at_end()) return false;
    const int colour = c.peek();
    c.seek(c.position() + 1);
    if (!c.literal(':')) return false;
    for (int i = 0; i < 4; ++i)
        if (v[i] < 0 || v[i] > 5) return false;
    h.material = Material{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                          static_cast<int>(v[3])};
    h.subslice = v[4];
    h.side = colour == 'b' ? BLACK : WHITE;
    return true;
}

class MtcIndexReader {
public:
    MtcIndexReader(const MtcIndexSource &s, MtcFile &f, MtcSliceTable &t, EgdbMessageFunction m, std::uint64_t &a)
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
        log_line(message_, format, src_.name);
        return false;
    }

    MtcSubslice *subslice_entry(const Header &h) {
        if (black_pieces(h.material) == 0 || white_pieces(h.material) == 0 ||
            total_pieces(h.material) != file_.pieces)
            return nullptr;
        std::vector<MtcSubslice> &slice = slices_[slice_table_index(h.material, h.side)];
        const std::uint64_t count = subslice_count(h.material, WLD_SUBSLICE_SIZE);
        if (h.subslice < 0 || static_cast<std::uint64_t>(h.subslice) >= count) return nullptr;
        if (slice.empty()) {
            try {
                slice.resize(count);
            } catch (const std::bad_alloc &) {
                log_line(message_, "Cannot allocate subslice subdb\n");
                return nullptr;
            }
            allocated_ += sizeof(MtcSubslice) * count;
        }
        MtcSubslice &s = slice[h.subslice];
        if (s.present || s.file >= 0) return nullptr;  // stored twice
        return &s;
    }

    bool read_subslice() {
        Header h;
        if (!read_header(cursor_, h)) return fail("Error parsing %s\n");
        MtcSubslice *s = subslice_entry(h);
        if (!s) return fail("Error parsing %s\n");
        s->present = true;
        s->file = src_.file_index;
        if (!std::isdigit(cursor_.peek())) {
            log_line(message_, "Error parsing mtc index file.\n");
            return false;
        }
        const std::uint64_t size = slice_size(h.material);
        positions_ = std::min<std::uint64_t>(WLD_SUBSLICE_SIZE, size - static_cast<std::uint64_t>(h.subslice) * WLD_SUBSLICE_SIZE);
        try {
            if (!read_blocks(*s)) return false;
        } catch (const std::bad_alloc &) {
            log_line(message_, "std::malloc error for indices array!\n");
            return false;
        }
        s->block_count = static_cast<std::uint32_t>(s->block_starts.size());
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
        if (unit < 0 || unit > std::numeric_limits<std::int32_t>::max() || offset < 0 || offset >= MTC_UNIT_SIZE ||
            static_cast<std::uint64_t>(unit) * MTC_UNIT_SIZE + static_cast<std::uint64_t>(offset) >= file_.size)
            return fail("Bad line in %s\n");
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
            if (!cursor_.number(start)) {
                cursor_.seek(mark);
                return true;
            }
            if (start < 0 || static_cast<std::uint64_t>(start) >= positions_) return fail("Bad line in %s\n");
            if (++counter < MTC_UNITS_PER_BLOCK) continue;
            counter = 0;
            if (static_cast<std::uint64_t>(start) <= s.block_starts.back()) return fail("Bad line in %s\n");
            s.block_starts.push_back(static_cast<std::uint32_t>(start));
        }
    }

    void finish() {
        if (file_.subslices.empty()) return;
        const MtcSubslice &last = *file_.subslices.back();
        const std::uint64_t end = static_cast<std::uint64_t>(last.first_block) + last.block_count;
        if (end != file_.blocks)
            log_line(message_, "count of index blocks dont match: %d %d\n", static_cast<int>(file_.blocks),
                     static_cast<int>(end));
        log_line(message_, "%10d index blocks: %s\n", static_cast<int>(end), src_.name);
        drop_beyond_the_data();
    }

    // A subslice whose blocks run past the data file cannot be read: it is
    // left out.
    void drop_beyond_the_data() {
        for (MtcSubslice *s : file_.subslices) {
            if (static_cast<std::uint64_t>(s->first_block) + s->block_count <= file_.blocks) continue;
            log_line(message_, "Subslice beyond the data file in %s\n", src_.name);
            s->present = false;
        }
    }

    const MtcIndexSource &src_;
    MtcFile &file_;
    MtcSliceTable &slices_;
    EgdbMessageFunction message_;
    std::uint64_t &allocated_;
    IndexTextCursor cursor_;
    std::uint64_t positions_ = 0;  // of the subslice being read
};

}  // namespace

bool read_mtc_index_text(const MtcIndexSource &source, MtcFile &file, MtcSliceTable &slices,
                         EgdbMessageFunction message, std::uint64_t &allocated) {
    if (slices.size() != SLICE_TABLE_SIZE) slices.assign(SLICE_TABLE_SIZE, {});
    MtcIndexReader reader(source, file, slices, message, allocated);
    return reader.run();
}
