// The block cache of a win/loss/draw driver and the lookup through it.

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "egdb/lookup_key.h"
#include "egdb/position_index.h"
#include "egdb/wld_decode.h"
#include "egdb/wld_driver.h"

namespace {

// Unsynchronised counting: two threads may lose a count, never corrupt one.
void bump(WldDriver &d, WldStat s) {
    std::atomic<std::uint32_t> &c = d.stats[s];
    c.store(c.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// Stores the offsets of the first positions of the miniblocks of subslice
// `s` that lie in block `block` of its file.
void subslice_miniblock_starts(const WldDriver &d, const Subdb &s, std::uint32_t block, Ccb &c) {
    if (block < s.first_block || block - s.first_block >= s.block_count) return;
    const std::uint32_t b = block - s.first_block;
    int byte = 0;
    std::uint64_t sum = s.block_starts[b];
    if (b == 0) {
        byte = s.start_offset;
        sum = 0;
    }
    const int last = b + 1 == s.block_count ? s.last_miniblock : 63;
    const std::uint16_t *runs = run_lengths(d.codes, s, b);
    for (; byte < (last + 1) * WLD_MINIBLOCK_SIZE && byte < WLD_BLOCK_SIZE; ++byte) {
        if (byte % WLD_MINIBLOCK_SIZE == 0) c.miniblock_start[byte / WLD_MINIBLOCK_SIZE] = static_cast<std::uint32_t>(sum);
        sum += runs[c.buffer[byte]];
    }
}

void miniblock_starts(const WldDriver &d, const Subdb &owner, std::uint32_t block, Ccb &c) {
    const Subdb *s = &owner;
    while (s->previous && s->first_block == block && s->start_offset > 0) s = s->previous;
    subslice_miniblock_starts(d, *s, block, c);
    for (s = s->next; s && s->first_block == block; s = s->next) subslice_miniblock_starts(d, *s, block, c);
}

// False, with the buffer left as it was, when the block cannot be read. A
// file that fails is logged once, not at every lookup that needs it.
bool read_block(WldDriver &d, DbFile &f, std::uint32_t block, std::uint8_t *buffer) {
    const off_t at = static_cast<off_t>(block) * WLD_BLOCK_SIZE;
    if (::lseek(f.fd, at, SEEK_SET) != at) {
        if (!std::exchange(f.read_error_logged, true)) driver_log(d, "seek failed\n");
        return false;
    }
    std::uint8_t bytes[WLD_BLOCK_SIZE];
    const ssize_t n = ::read(f.fd, bytes, WLD_BLOCK_SIZE);
    if (n <= 0) {
        if (!std::exchange(f.read_error_logged, true)) driver_log(d, "Error reading file\n");
        return false;
    }
    std::memcpy(buffer, bytes, static_cast<std::size_t>(n));
    std::memset(buffer + n, 0, WLD_BLOCK_SIZE - static_cast<std::size_t>(n));  // the short last block
    return true;
}

// Index of the last entry of `starts[from, to)` that is at most x (from when none).
std::size_t last_at_most(const std::uint32_t *starts, std::size_t from, std::size_t to, std::uint64_t x) {
    std::size_t lo = from, hi = to;  // answer in [lo, hi)
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (starts[mid] <= x) lo = mid;
        else hi = mid;
    }
    return lo;
}

int decode_autoloaded(WldDriver &d, const DbFile &f, const Subdb &s, std::uint64_t x) {
    bump(d, STAT_AUTOLOAD_HITS);
    const std::vector<std::uint32_t> &starts = s.autoload_starts;
    if (starts.empty() || static_cast<std::size_t>(s.first_miniblock) >= starts.size()) return 0;
    const std::size_t m = last_at_most(starts.data(), s.first_miniblock, starts.size(), x);
    DecodeStart start;
    start.miniblock = f.image.get() + static_cast<std::uint64_t>(s.first_block) * WLD_BLOCK_SIZE + m * WLD_MINIBLOCK_SIZE;
    start.first_index = starts[m];
    start.begin = m == static_cast<std::size_t>(s.first_miniblock) ? s.start_offset % WLD_MINIBLOCK_SIZE : 0;
    start.block = static_cast<std::uint32_t>(m / WLD_MINIBLOCKS);
    return decode_value(d.codes, s, start, x, d.message, f.path.c_str());
}

int decode_cached(WldDriver &d, DbFile &f, Subdb &s, std::uint64_t x, bool conditional) {
    const std::size_t b = last_at_most(s.block_starts.data(), 0, s.block_count, x);
    const std::uint32_t block = s.first_block + static_cast<std::uint32_t>(b);
    SpinLockGuard lock(cache_lock(d.kind));
    int i = cached_buffer(d, s.file, block);
    if (i < 0) {
        if (conditional) return WLD_NOT_CACHED;
        i = load_block(d, s, block);
        if (i < 0) return WLD_UNKNOWN;
    } else {
        touch_block(d, i);
    }
    const Ccb &c = d.ccbs[i];
    DecodeStart start;
    start.block = static_cast<std::uint32_t>(b);
    const bool last_block = b + 1 == s.block_count;
    const int first_mb = s.first_miniblock;
    if (b == 0 && (s.single_miniblock || first_mb == 63 ||
                   (first_mb + 1 <= (last_block ? s.last_miniblock : 63) && x < c.miniblock_start[first_mb + 1]) ||
                   (last_block && first_mb >= s.last_miniblock))) {
        start.miniblock = c.buffer + first_mb * WLD_MINIBLOCK_SIZE;
        start.begin = s.start_offset % WLD_MINIBLOCK_SIZE;
        start.first_index = 0;
    } else {
        const std::size_t from = b == 0 ? first_mb + 1 : 0;
        const std::size_t to = last_block ? s.last_miniblock + 1 : WLD_MINIBLOCKS;
        const std::size_t m = from < to ? last_at_most(c.miniblock_start, from, to, x) : from;
        start.miniblock = c.buffer + std::min<std::size_t>(m, 63) * WLD_MINIBLOCK_SIZE;
        start.begin = 0;
        start.first_index = c.miniblock_start[std::min<std::size_t>(m, 63)];
    }
    return decode_value(d.codes, s, start, x, d.message, f.path.c_str());
}

// The value of a position whose slice is missing, by kind.
int absent_value(const WldDriver &d, const LookupKey &key) {
    const int other = key.slice ^ 1;
    const bool other_present = !d.slices[other].empty();
    if (d.kind == EGDB_WLD_PARTIALS) return WLD_UNKNOWN;
    if (d.kind == EGDB_WLD_IDX1 && other_present) return WLD_UNKNOWN;
    return WLD_NOT_IN_DATABASE;
}

}  // namespace

std::atomic<int> &cache_lock(int kind) {
    static std::atomic<int> locks[6];
    return locks[kind >= 0 && kind < 6 ? kind : 0];
}

int cached_buffer(const WldDriver &d, int file, std::uint32_t block) {
    if (d.kind == EGDB_WLD_VMAP) return block_hash_find(d.block_hash, file, block);
    return d.files[file].cache_bufferi[block];
}

int load_block(WldDriver &d, Subdb &s, std::uint32_t block) {
    bump(d, STAT_CACHE_LOADS);
    const int i = d.lru_head;
    Ccb &c = d.ccbs[i];
    DbFile &f = d.files[s.file];
    if (!read_block(d, f, block, c.buffer)) return -1;  // the buffer keeps its block
    if (d.kind == EGDB_WLD_VMAP) {
        if (c.block >= 0) block_hash_remove(d.block_hash, c.owner->file, static_cast<std::uint32_t>(c.block));
        block_hash_insert(d.block_hash, s.file, block, i);
    } else {
        if (c.block >= 0) d.files[c.owner->file].cache_bufferi[c.block] = -1;
        f.cache_bufferi[block] = i;
    }
    c.block = block;
    c.owner = &s;
    miniblock_starts(d, s, block, c);
    d.lru_head = c.next;
    return i;
}

int touch_block(WldDriver &d, int i) {
    bump(d, STAT_CACHE_HITS);
    Ccb &c = d.ccbs[i];
    const int head = d.lru_head;
    if (i == d.ccbs[head].previous) return i;
    if (i == head) {
        d.lru_head = c.next;
        return i;
    }
    d.ccbs[c.previous].next = c.next;
    d.ccbs[c.next].previous = c.previous;
    const int before = d.ccbs[head].previous;
    c.previous = before;
    c.next = head;
    d.ccbs[before].next = i;
    d.ccbs[head].previous = i;
    return i;
}

int wld_lookup(WldDriver &d, const Position &p, int side, bool conditional) {
    bump(d, STAT_LOOKUPS);
    const int max_total = d.kind == EGDB_WLD_VMAP ? 8 : 9;
    LookupKey key;
    const LookupStatus status = prepare_lookup(p, side, max_total, WLD_SUBSLICE_SIZE, key);
    if (status == LOOKUP_NO_PIECES) {
        bump(d, STAT_VALID_RETURNS);
        return colour_set(p, side) == 0 ? WLD_LOSS : WLD_WIN;
    }
    const int outside = d.kind == EGDB_WLD_PARTIALS ? WLD_UNKNOWN : WLD_NOT_IN_DATABASE;
    if (status == LOOKUP_OUT_OF_RANGE) {
        bump(d, STAT_NOT_FOUND);
        return outside;
    }
    std::vector<Subdb> &slice = d.slices[key.slice];
    if (slice.empty() || key.subslice >= slice.size() || !slice[key.subslice].present) {
        bump(d, STAT_NOT_FOUND);
        return slice.empty() ? absent_value(d, key) : outside;
    }
    Subdb &s = slice[key.subslice];
    if (s.value != SUBDB_IN_FILE) {
        bump(d, STAT_VALID_RETURNS);
        return s.value;
    }
    DbFile &f = d.files[s.file];
    const int value = f.autoload ? decode_autoloaded(d, f, s, key.offset) : decode_cached(d, f, s, key.offset, conditional);
    if (value != WLD_NOT_CACHED) bump(d, STAT_VALID_RETURNS);
    return value;
}
