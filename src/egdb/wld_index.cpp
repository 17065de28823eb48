/*
 * Parses index text into subslice entries and works out which miniblocks they span. run alternates
 * between reading a header and reading what follows it, either one character giving the value of
 * the whole subslice or the places of its blocks. The end of a subslice is not read from the text:
 * link sets it for the previous subslice from the start of the next, and finish takes the last one
 * from the file size. Only then are entries that do not fit the data file dropped, which does not
 * fail the read.
 */
#include "egdb/wld_index.h"

#include <cctype>
#include <cstdio>
#include <limits>
#include <new>

#include "egdb/index_text_reader.h"
#include "egdb/position_index.h"

namespace {

using Cursor = IndexTextCursor;

bool fits(long long v, long long low, long long high) { return v >= low && v <= high; }

class IndexReader {
public:
    IndexReader(const IndexSource &s, DbFile &f, SliceTable &t, const EgdbMessageFunction &m, std::uint64_t &a)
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

    Subdb *subslice_entry(const IndexHeader &h) {
        return index_subslice_entry(slices_, h, file_.pieces, 44, message_, allocated_);
    }

    bool read_subslice() {
        IndexHeader h;
        if (read_index_header(cursor_, h) < 6) return fail("Error parsing %s\n");
        Subdb *s = subslice_entry(h);
        if (!s) return fail("Error parsing %s\n");
        s->present = true;
        s->file = src_.file_index;
        // peek leaves the character in place, so a digit is still there for the block reader,
        // while a single-value character is stepped over below. Single-value subslices are not
        // linked and so do not count as neighbours.
        switch (cursor_.peek()) {
        case '+': s->value = WLD_WIN; break;
        case '-': s->value = WLD_LOSS; break;
        case '=': s->value = WLD_DRAW; break;
        case '.': s->value = WLD_UNKNOWN; break;
        default:
            if (!std::isdigit(cursor_.peek())) return fail("Bad singlevalue line in %s\n");
            try {
                if (!read_blocks(*s)) return false;
                link(*s);
            } catch (const std::bad_alloc &) {
                egdb_log(message_, "std::malloc error for indices array!\n");
                return false;
            }
            return true;
        }
        cursor_.seek(cursor_.position() + 1);
        return true;
    }

    bool read_blocks(Subdb &s) {
        const bool ok = src_.format == FORMAT_IDX1 ? read_idx1_blocks(s) : read_unit_blocks(s);
        if (!ok) return false;
        s.block_count = static_cast<std::uint32_t>(s.block_starts.size());
        // Four bytes for a block start, plus one each for catalog and value map in the ".idx1"
        // format, rounded up to 16: three such blocks take 18 bytes and count as 32.
        const std::uint64_t per_block = src_.format == FORMAT_IDX1 ? 6 : 4;
        allocated_ += (per_block * s.block_count + 15) / 16 * 16;
        return true;
    }

    bool add_block(Subdb &s, long long start, long long catalog, long long vmap) {
        if (!fits(start, 0, std::numeric_limits<std::uint32_t>::max()) || !fits(catalog, 0, src_.catalog_count - 1) ||
            !fits(vmap, 0, 255))
            return false;
        s.block_starts.push_back(static_cast<std::uint32_t>(start));
        if (src_.format == FORMAT_IDX1) {
            s.catalog.push_back(static_cast<std::uint8_t>(catalog));
            s.vmap.push_back(static_cast<std::uint8_t>(vmap));
        }
        return true;
    }

    // "%d/%d,%d,%d\n" and then "%d,%d,%d\n" per further block.
    bool read_idx1_blocks(Subdb &s) {
        long long block, offset, catalog, vmap;
        if (!cursor_.number(block) || !cursor_.literal('/') || !cursor_.number(offset) || !cursor_.literal(',') ||
            !cursor_.number(catalog) || !cursor_.literal(',') || !cursor_.number(vmap))
            return fail("Bad line in %s\n");
        if (!fits(block, 0, std::numeric_limits<std::int32_t>::max()) || !fits(offset, 0, WLD_BLOCK_SIZE - 1))
            return fail("Bad line in %s\n");
        s.first_block = static_cast<std::uint32_t>(block);
        s.start_offset = static_cast<int>(offset);
        // Starts are relative to the subslice, so its first block has start 0, which the text does
        // not give.
        if (!add_block(s, 0, catalog, vmap)) return fail("Bad line in %s\n");
        for (;;) {
            const std::size_t mark = cursor_.position();
            long long start;
            if (!cursor_.number(start) || !cursor_.literal(',') || !cursor_.number(catalog) ||
                !cursor_.literal(',') || !cursor_.number(vmap)) {
                // Text that is not three numbers ends the list without an error; going back to the
                // mark leaves it whole for the next header read.
                cursor_.seek(mark);
                return true;
            }
            if (!add_block(s, start, catalog, vmap)) return fail("Bad line in %s\n");
        }
    }

    // "%d/%d" in 1024-byte units, comments, then the start of every further unit.
    bool read_unit_blocks(Subdb &s) {
        long long unit, offset;
        if (!cursor_.number(unit) || !cursor_.literal('/') || !cursor_.number(offset))
            return fail("Bad line in %s\n");
        if (!fits(unit, 0, std::numeric_limits<std::int32_t>::max()) || !fits(offset, 0, 1023))
            return fail("Bad line in %s\n");
        // Four units make one block: unit 7 with offset 100 is block 1, byte 3 * 1024 + 100 =
        // 3172.
        s.first_block = static_cast<std::uint32_t>(unit / 4);
        s.start_offset = static_cast<int>((unit % 4) * 1024 + offset);
        s.block_starts.push_back(0);
        // Counts units within the block so that only the starts of whole blocks are kept. From
        // unit 7 the counter is 3, so the first start listed, that of unit 8, is stored; those of
        // units 9 to 11 are skipped and that of unit 12 is stored again.
        int counter = static_cast<int>(unit % 4);
        for (;;) {
            const std::size_t mark = cursor_.position();
            cursor_.skip_space();
            if (cursor_.peek() == '#') {
                if (!read_comment(s)) return false;
                continue;
            }
            long long start;
            if (!cursor_.number(start)) {
                cursor_.seek(mark);
                return true;
            }
            if (!fits(start, 0, std::numeric_limits<std::uint32_t>::max())) return fail("Bad line in %s\n");
            if (++counter == 4) {
                s.block_starts.push_back(static_cast<std::uint32_t>(start));
                counter = 0;
            }
        }
    }

    bool read_comment(Subdb &s) {
        std::string_view line = cursor_.rest_of_line().substr(0, 120);
        if (src_.format == FORMAT_PARTIALS && line.find("haspartials") != std::string_view::npos) s.partials = true;
        const std::size_t at = line.find("vmap");
        if (src_.format != FORMAT_VMAP || at == std::string_view::npos) return true;
        Cursor c(line.substr(at + 4));
        long long v[7];
        int matched = 0;
        if (c.number(v[0])) {
            matched = 1;
            c.skip_space();
            if (c.literal(':')) {
                while (matched < 7 && (matched == 1 || c.literal(',')) && c.number(v[matched])) ++matched;
            }
        }
        // Fewer than three mapped values leave the subslice as it was. "vmap2:0,1,3" matches 4
        // numbers and sets catalog 2 and mapped[0..2]; mapped[3..5] change only when all six
        // values are given, and a fourth or fifth alone is ignored.
        if (matched < 4) return true;
        if (!fits(v[0], 0, src_.catalog_count - 1)) return fail("Bad line in %s\n");
        s.vmap_catalog = static_cast<int>(v[0]);
        const int values = matched == 7 ? 6 : 3;
        for (int k = 0; k < values; ++k) {
            if (!fits(v[k + 1], 0, 5)) return fail("Bad line in %s\n");
            s.mapped[k] = static_cast<std::uint8_t>(v[k + 1]);
        }
        return true;
    }

    void link(Subdb &s) {
        s.first_miniblock = s.start_offset / WLD_MINIBLOCK_SIZE;
        if (last_) {
            // The previous subslice ends in the miniblock where this one starts, or one earlier
            // when this one starts on a miniblock boundary. Offset 130 gives 2, offset 128 gives
            // 1, and offset 0 gives -1, which stands for miniblock 63 of the block before.
            int last = s.first_miniblock - (s.start_offset % WLD_MINIBLOCK_SIZE == 0 ? 1 : 0);
            if (last < 0) last = 63;
            last_->last_miniblock = last;
            mark_single(*last_);
            last_->next = &s;
            s.previous = last_;
        }
        last_ = &s;
        file_.subslices.push_back(&s);
    }

    // Uses last_miniblock, so it is called only once the end of the subslice is known.
    static void mark_single(Subdb &s) {
        s.single_miniblock = s.block_count == 1 && s.first_miniblock == s.last_miniblock;
    }

    void finish() {
        if (last_) {
            // The miniblock of the file's last byte within its block: size 200 gives 3, size 4096
            // gives 63 and size 4097 gives 0.
            last_->last_miniblock = file_.size ? static_cast<int>(((file_.size - 1) / 64) % 64) : 0;
            mark_single(*last_);
            const std::uint64_t end = static_cast<std::uint64_t>(last_->first_block) + last_->block_count;
            log_index_blocks(message_, file_.blocks, end, src_.name);
        }
        drop_unsound();
    }

    // A subslice whose blocks run past the data file, or that ends before it
    // begins, cannot be read: its slice is left out.
    void drop_unsound() {
        for (std::size_t i = 0; i < file_.subslices.size(); ++i) {
            Subdb &s = *file_.subslices[i];
            const std::uint64_t end = static_cast<std::uint64_t>(s.first_block) + s.block_count;
            // With more than one block the last miniblock lies in a later block and may rightly
            // have the smaller number.
            const bool backwards = s.block_count == 1 && s.last_miniblock < s.first_miniblock;
            if (end <= file_.blocks && s.block_count > 0 && !backwards) continue;
            egdb_log(message_, "Subslice beyond the data file in %s\n", src_.name);
            // Only the flag is cleared; the entry stays in the file's list and in the chain.
            s.present = false;
        }
    }

    const IndexSource &src_;
    DbFile &file_;
    SliceTable &slices_;
    const EgdbMessageFunction &message_;
    std::uint64_t &allocated_;
    Cursor cursor_;
    Subdb *last_ = nullptr;
};

}  // namespace

bool read_index_text(const IndexSource &source, DbFile &file, SliceTable &slices, const EgdbMessageFunction &message,
                     std::uint64_t &allocated) {
    // Several files are read into the same table, so it is set up only when it does not have its
    // size yet; a fresh assign would leave the pointers in earlier files' subslices dangling.
    if (slices.size() != SLICE_TABLE_SIZE) slices.assign(SLICE_TABLE_SIZE, {});
    IndexReader reader(source, file, slices, message, allocated);
    return reader.run();
}
