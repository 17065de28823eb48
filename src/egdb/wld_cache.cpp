// The block cache of a win/loss/draw driver and the lookup through it.

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

#include "egdb/lookup_key.h"
#include "egdb/position_index.h"
#include "egdb/wld_decode.h"
#include "egdb/egdb_log.h"
#include "egdb/wld_driver.h"

namespace {

// Stores the offsets of the first positions of the miniblocks of subslice
// `s` that lie in block `block` of its file.
void subslice_miniblock_starts(const WldDriver &d, const Subdb &s, std::uint32_t block, const std::uint8_t *buffer,
                               WldBlockStarts &c) {
    // A neighbour in the chain may have no data in this block, and then nothing is stored for it.
    if (block < s.first_block || block - s.first_block >= s.block_count) return;
    const std::uint32_t b = block - s.first_block;
    int byte = 0;
    // Offsets count positions from the start of the subslice. Its first block is the exception to
    // starting at byte 0: its tokens begin at start_offset, with offset 0.
    std::uint64_t sum = s.block_starts[b];
    if (b == 0) {
        byte = s.start_offset;
        sum = 0;
    }
    const int last = b + 1 == s.block_count ? s.last_miniblock : 63;
    const std::uint16_t *runs = run_lengths(d.codes, s, b);
    // The sum is stored before the token at the boundary is added, so it is the offset of that
    // token's first position. A subslice that begins inside a miniblock stores nothing for that
    // miniblock.
    for (; byte < (last + 1) * WLD_MINIBLOCK_SIZE && byte < WLD_BLOCK_SIZE; ++byte) {
        if (byte % WLD_MINIBLOCK_SIZE == 0) c.miniblock_start[byte / WLD_MINIBLOCK_SIZE] = static_cast<std::uint32_t>(sum);
        sum += runs[buffer[byte]];
    }
}

// Several subslices can share a block. The walk goes back to the one whose data reaches the
// block's front, then forward through those that begin in it, so the starts are complete whichever
// subslice caused the load.
void miniblock_starts(const WldDriver &d, const Subdb &owner, std::uint32_t block, const std::uint8_t *buffer,
                      WldBlockStarts &c) {
    const Subdb *s = &owner;
    while (s->previous && s->first_block == block && s->start_offset > 0) s = s->previous;
    subslice_miniblock_starts(d, *s, block, buffer, c);
    for (s = s->next; s && s->first_block == block; s = s->next) subslice_miniblock_starts(d, *s, block, buffer, c);
}

// The bytes of a block (the short last block zero-filled), or -1 when it
// cannot be read. A file that fails is logged once, not at every lookup
// that needs it.
int read_block(const WldDriver &d, DbFile &f, std::uint32_t block, std::uint8_t *buffer) {
    // The cast comes before the product, which is thus computed in off_t and not in 32 bits.
    const off_t at = static_cast<off_t>(block) * WLD_BLOCK_SIZE;
    // Seek and read share the descriptor's position, so no other thread may come between them;
    // decode_cached holds the cache lock across the load.
    if (::lseek(f.fd, at, SEEK_SET) != at) {
        if (!std::exchange(f.read_error_logged, true)) egdb_log(d.message, "seek failed\n");
        return -1;
    }
    const ssize_t n = ::read(f.fd, buffer, WLD_BLOCK_SIZE);
    // End of file counts as a failure as well, since a wanted block must have at least one byte.
    if (n <= 0) {
        if (!std::exchange(f.read_error_logged, true)) egdb_log(d.message, "Error reading file\n");
        return -1;
    }
    return static_cast<int>(n);
}

// Index of the last entry of `starts[from, to)` that is at most x (from when none).
std::size_t last_at_most(const std::uint32_t *starts, std::size_t from, std::size_t to, std::uint64_t x) {
    std::size_t lo = from, hi = to;  // answer in [lo, hi)
    // Entries must ascend. Everything from hi on is above x, and lo is at most x unless it is
    // still `from`. With starts 0, 40, 90 and x = 50, lo moves to 1, hi to 2, and the answer is 1.
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (starts[mid] <= x) lo = mid;
        else hi = mid;
    }
    return lo;
}

// Works on the file image in memory, so it takes no cache lock.
int decode_autoloaded(WldDriver &d, const DbFile &f, const Subdb &s, std::uint64_t x) {
    d.stats.bump(STAT_AUTOLOAD_HITS);
    const std::vector<std::uint32_t> &starts = s.autoload_starts;
    if (starts.empty() || static_cast<std::size_t>(s.first_miniblock) >= starts.size()) return 0;
    // Entries are numbered from the front of the subslice's first block, so those before
    // first_miniblock are not its own and the search begins after them.
    const std::size_t m = last_at_most(starts.data(), s.first_miniblock, starts.size(), x);
    DecodeStart start;
    start.miniblock = f.image.get() + static_cast<std::uint64_t>(s.first_block) * WLD_BLOCK_SIZE + m * WLD_MINIBLOCK_SIZE;
    start.first_index = starts[m];
    // Only the first miniblock can begin partway in; the bytes before that point do not belong to
    // this subslice.
    start.begin = m == static_cast<std::size_t>(s.first_miniblock) ? s.start_offset % WLD_MINIBLOCK_SIZE : 0;
    // Counted from the subslice's first block, as the per-block tables are: with 64 miniblocks to
    // a block, m = 70 lies in block 1.
    start.block = static_cast<std::uint32_t>(m / WLD_MINIBLOCKS);
    return decode_value(d.codes, s, start, x, d.message, f.path.c_str());
}

// Narrows the offset down in two searches, first to a block by the subslice's own table, then to a
// miniblock by the starts kept beside the cache slot.
int decode_cached(WldDriver &d, DbFile &f, Subdb &s, std::uint64_t x, bool conditional) {
    const std::size_t b = last_at_most(s.block_starts.data(), 0, s.block_count, x);
    const std::uint32_t block = s.first_block + static_cast<std::uint32_t>(b);
    // Held until the value is decoded, because another thread's load could otherwise replace the
    // buffer being read.
    std::lock_guard<std::mutex> lock(d.cache.lock());
    int i = cached_buffer(d, s.file, block);
    if (i < 0) {
        // A conditional lookup never reads the disk.
        if (conditional) return WLD_NOT_CACHED;
        i = load_block(d, s, block);
        if (i < 0) return WLD_UNKNOWN;
    } else {
        touch_block(d, i);
    }
    const std::uint8_t *buffer = d.cache.slot(i).buffer;
    const WldBlockStarts &c = d.block_starts[i];
    DecodeStart start;
    start.block = static_cast<std::uint32_t>(b);
    const bool last_block = b + 1 == s.block_count;
    const int first_mb = s.first_miniblock;
    // The first miniblock needs its own case, as it may have no stored start. The tests before the
    // comparison with x make sure that a next miniblock exists in this block and belongs to this
    // subslice.
    if (b == 0 && (s.single_miniblock || first_mb == 63 ||
                   (first_mb + 1 <= (last_block ? s.last_miniblock : 63) && x < c.miniblock_start[first_mb + 1]) ||
                   (last_block && first_mb >= s.last_miniblock))) {
        start.miniblock = buffer + first_mb * WLD_MINIBLOCK_SIZE;
        start.begin = s.start_offset % WLD_MINIBLOCK_SIZE;
        start.first_index = 0;
    } else {
        const std::size_t from = b == 0 ? first_mb + 1 : 0;
        // Starts past the last miniblock belong to a following subslice, whose offsets count from
        // 0 again and would break the ascending order.
        const std::size_t to = last_block ? s.last_miniblock + 1 : WLD_MINIBLOCKS;
        const std::size_t m = from < to ? last_at_most(c.miniblock_start, from, to, x) : from;
        start.miniblock = buffer + std::min<std::size_t>(m, 63) * WLD_MINIBLOCK_SIZE;
        start.begin = 0;
        start.first_index = c.miniblock_start[std::min<std::size_t>(m, 63)];
    }
    return decode_value(d.codes, s, start, x, d.message, f.path.c_str());
}

// The value of a position whose slice is missing, by kind.
int absent_value(const WldDriver &d, const LookupKey &key) {
    // The two slices whose numbers differ in the lowest bit form a pair.
    const int other = key.slice ^ 1;
    const bool other_present = !d.slices[other].empty();
    if (d.kind == EGDB_WLD_PARTIALS) return WLD_UNKNOWN;
    if (d.kind == EGDB_WLD_IDX1 && other_present) return WLD_UNKNOWN;
    return WLD_NOT_IN_DATABASE;
}

}  // namespace

int cached_buffer(const WldDriver &d, int file, std::uint32_t block) { return d.cache.find(file, block); }

int load_block(WldDriver &d, Subdb &s, std::uint32_t block) {
    d.stats.bump(STAT_CACHE_LOADS);
    DbFile &f = d.files[s.file];
    const int i = d.cache.load(s.file, block, [&](std::uint8_t *into) { return read_block(d, f, block, into); });
    if (i < 0) return -1;  // the buffer keeps its block
    // Set only after a successful load, so after a failure the slot's starts still match the block
    // it holds.
    d.block_starts[i].owner = &s;
    miniblock_starts(d, s, block, d.cache.slot(i).buffer, d.block_starts[i]);
    return i;
}

int touch_block(WldDriver &d, int i) {
    d.stats.bump(STAT_CACHE_HITS);
    d.cache.touch(i);
    return i;
}

// Goes from cheap answers to costly ones: a side without pieces, a position out of range, a
// missing slice or subslice, a subslice with one value throughout, and only then the file's data.
int wld_lookup(WldDriver &d, const Position &p, int side, bool conditional) {
    d.stats.bump(STAT_LOOKUPS);
    const int max_total = d.kind == EGDB_WLD_VMAP ? 8 : 9;
    LookupKey key;
    const LookupStatus status = prepare_lookup(p, side, max_total, WLD_SUBSLICE_SIZE, key);
    if (status == LOOKUP_NO_PIECES) {
        d.stats.bump(STAT_VALID_RETURNS);
        return colour_set(p, side) == 0 ? WLD_LOSS : WLD_WIN;
    }
    const int outside = d.kind == EGDB_WLD_PARTIALS ? WLD_UNKNOWN : WLD_NOT_IN_DATABASE;
    if (status == LOOKUP_OUT_OF_RANGE) {
        d.stats.bump(STAT_NOT_FOUND);
        return outside;
    }
    std::vector<Subdb> &slice = d.slices[key.slice];
    if (slice.empty() || key.subslice >= slice.size() || !slice[key.subslice].present) {
        d.stats.bump(STAT_NOT_FOUND);
        // A wholly empty slice is judged by kind and by its pair; a gap within a slice gets the
        // plain outside value.
        return slice.empty() ? absent_value(d, key) : outside;
    }
    Subdb &s = slice[key.subslice];
    if (s.value != SUBDB_IN_FILE) {
        d.stats.bump(STAT_VALID_RETURNS);
        return s.value;
    }
    DbFile &f = d.files[s.file];
    const int value = f.autoload ? decode_autoloaded(d, f, s, key.offset) : decode_cached(d, f, s, key.offset, conditional);
    // Not-cached is a request to try again, not a value, so it is not counted.
    if (value != WLD_NOT_CACHED) d.stats.bump(STAT_VALID_RETURNS);
    return value;
}
