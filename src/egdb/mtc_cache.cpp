// The block cache of a moves-to-conversion driver and the lookup through it.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "egdb/lookup_key.h"
#include "egdb/mtc_driver.h"
#include "egdb/mtc_tokens.h"
#include "egdb/position_index.h"

namespace {

// Unsynchronised counting: two threads may lose a count, never corrupt one.
void bump(MtcDriver &d, MtcStat s) {
    std::atomic<std::uint32_t> &c = d.stats[s];
    c.store(c.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// The bytes of a block (fewer than a block at the end of the file); -1
// when nothing can be read (logged once for the file).
int read_block(const MtcDriver &d, MtcFile &f, std::uint32_t block, std::uint8_t *bytes) {
    const off_t at = static_cast<off_t>(block) * MTC_BLOCK_SIZE;
    int done = 0;
    while (done < MTC_BLOCK_SIZE) {
        const ssize_t n = ::pread(f.fd, bytes + done, MTC_BLOCK_SIZE - done, at + done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<int>(n);
    }
    if (done == 0) {
        if (!std::exchange(f.read_error_logged, true)) mtc_log(d, "Error reading file\n");
        return -1;
    }
    return done;
}

int scan_block(MtcDriver &d, const MtcFile &f, const MtcSubslice &s, const MtcCcb &c, MtcScanPlan plan,
               std::uint64_t x) {
    MtcBlockView view;
    view.bytes = c.buffer;
    view.length = c.length;
    view.first_byte = plan.block == 0 ? s.start_offset : 0;
    view.start = s.block_starts[plan.block];
    if (plan.backwards) view.end = s.block_starts[plan.block + 1];
    const int at = mtc_token_position(view, plan.backwards, x);
    if (at < 0 || at >= c.length) {
        mtc_log(d, "db block array index outside block bounds: %d\nFile %s\n", at, f.path.c_str());
        return MTC_NO_DISTANCE;
    }
    bump(d, MTC_STAT_VALID_RETURNS);
    return mtc_token_value(c.buffer[at]);
}

}  // namespace

int mtc_load_block(MtcDriver &d, int file, std::uint32_t block) {
    bump(d, MTC_STAT_CACHE_LOADS);
    if (d.ccbs.empty()) return -1;
    MtcFile &f = d.files[file];
    std::uint8_t bytes[MTC_BLOCK_SIZE];
    const int length = read_block(d, f, block, bytes);
    if (length < 0) return -1;
    const int i = d.lru_head;
    MtcCcb &c = d.ccbs[i];
    if (c.block >= 0) d.files[c.file].cache_bufferi[c.block] = -1;
    std::memcpy(c.buffer, bytes, static_cast<std::size_t>(length));
    c.length = length;
    c.block = block;
    c.file = file;
    f.cache_bufferi[block] = i;
    d.lru_head = c.next;
    return i;
}

int mtc_touch_block(MtcDriver &d, int i) {
    bump(d, MTC_STAT_CACHE_HITS);
    MtcCcb &c = d.ccbs[i];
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

int mtc_lookup(MtcDriver &d, const Position &p, int side, bool conditional) {
    bump(d, MTC_STAT_LOOKUPS);
    LookupKey key;
    const LookupStatus status = prepare_lookup(p, side, 8, WLD_SUBSLICE_SIZE, key);
    if (status == LOOKUP_NO_PIECES) {
        bump(d, MTC_STAT_VALID_RETURNS);
        return MTC_NO_DISTANCE;
    }
    if (status == LOOKUP_OUT_OF_RANGE) {
        bump(d, MTC_STAT_NOT_FOUND);
        return MTC_NO_DISTANCE;
    }
    const std::vector<MtcSubslice> &slice = d.slices[key.slice];
    if (key.subslice >= slice.size() || !slice[key.subslice].present) {
        bump(d, MTC_STAT_NOT_FOUND);
        return MTC_NO_DISTANCE;
    }
    const MtcSubslice &s = slice[key.subslice];
    if (s.value != 0) {
        bump(d, MTC_STAT_VALID_RETURNS);
        return s.value;
    }
    const MtcScanPlan plan = mtc_scan_plan(s.block_starts.data(), s.block_count, key.offset);
    const std::uint32_t block = s.first_block + plan.block;
    const MtcFile &f = d.files[s.file];
    std::lock_guard<std::mutex> lock(d.cache);
    int i = f.cache_bufferi[block];
    if (i < 0) {
        if (conditional) return WLD_NOT_CACHED;
        i = mtc_load_block(d, s.file, block);
        if (i < 0) return MTC_NO_DISTANCE;
    } else {
        mtc_touch_block(d, i);
    }
    return scan_block(d, f, s, d.ccbs[i], plan, key.offset);
}
