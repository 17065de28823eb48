// The block cache of a moves-to-conversion driver and the lookup through it.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#include "egdb/egdb_log.h"
#include "egdb/lookup_key.h"
#include "egdb/mtc_driver.h"
#include "egdb/mtc_tokens.h"
#include "egdb/position_index.h"

namespace {

// The bytes of a block (fewer than a block at the end of the file); -1
// when nothing can be read (logged once for the file).
int read_block(const MtcDriver &d, MtcFile &f, std::uint32_t block, std::uint8_t *bytes) {
    // The cast comes before the multiplication: block 300000 starts at byte 4915200000, beyond 32
    // bits.
    const off_t at = static_cast<off_t>(block) * MTC_BLOCK_SIZE;
    int done = 0;
    // pread may deliver less than asked, so reading goes on until the block is full, the file ends
    // or an error other than an interruption occurs.
    while (done < MTC_BLOCK_SIZE) {
        const ssize_t n = ::pread(f.fd, bytes + done, MTC_BLOCK_SIZE - done, at + done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<int>(n);
    }
    if (done == 0) {
        if (!std::exchange(f.read_error_logged, true)) egdb_log(d.message, "Error reading file\n");
        return -1;
    }
    return done;
}

// Finds the token that covers offset `x` in a loaded block and turns it into a value. The caller
// holds the cache lock, since the slot's buffer is read here.
int scan_block(MtcDriver &d, const MtcFile &f, const MtcSubslice &s, const CacheSlot &c, MtcScanPlan plan,
               std::uint64_t x) {
    MtcBlockView view;
    view.bytes = c.buffer;
    view.length = c.length;
    // Only the first block of a subslice can begin part-way in, after bytes that belong to
    // something else.
    view.first_byte = plan.block == 0 ? s.start_offset : 0;
    view.start = s.block_starts[plan.block];
    // A backwards scan counts down from the position at which the next block starts, so that entry
    // is read for this direction only.
    if (plan.backwards) view.end = s.block_starts[plan.block + 1];
    const int at = mtc_token_position(view, plan.backwards, x);
    if (at < 0 || at >= c.length) {
        egdb_log(d.message, "db block array index outside block bounds: %d\nFile %s\n", at, f.path.c_str());
        return MTC_NO_DISTANCE;
    }
    d.stats.bump(MTC_STAT_VALID_RETURNS);
    return mtc_token_value(c.buffer[at]);
}

}  // namespace

// Counts the load before trying it, so a failed read shows in the statistics too.
int mtc_load_block(MtcDriver &d, int file, std::uint32_t block) {
    d.stats.bump(MTC_STAT_CACHE_LOADS);
    MtcFile &f = d.files[file];
    return d.cache.load(file, block, [&](std::uint8_t *into) { return read_block(d, f, block, into); });
}

int mtc_touch_block(MtcDriver &d, int i) {
    d.stats.bump(MTC_STAT_CACHE_HITS);
    d.cache.touch(i);
    return i;
}

// Answers from the index data where it can and takes the cache lock only when a block's tokens are
// needed.
int mtc_lookup(MtcDriver &d, const Position &p, int side, bool conditional) {
    d.stats.bump(MTC_STAT_LOOKUPS);
    LookupKey key;
    const LookupStatus status = prepare_lookup(p, side, 8, WLD_SUBSLICE_SIZE, key);
    if (status == LOOKUP_NO_PIECES) {
        d.stats.bump(MTC_STAT_VALID_RETURNS);
        return MTC_NO_DISTANCE;
    }
    if (status == LOOKUP_OUT_OF_RANGE) {
        d.stats.bump(MTC_STAT_NOT_FOUND);
        return MTC_NO_DISTANCE;
    }
    const std::vector<MtcSubslice> &slice = d.slices[key.slice];
    if (key.subslice >= slice.size() || !slice[key.subslice].present) {
        d.stats.bump(MTC_STAT_NOT_FOUND);
        return MTC_NO_DISTANCE;
    }
    const MtcSubslice &s = slice[key.subslice];
    // A non-zero value holds for the whole subslice, so no block is read.
    if (s.value != 0) {
        d.stats.bump(MTC_STAT_VALID_RETURNS);
        return s.value;
    }
    const MtcScanPlan plan = mtc_scan_plan(s.block_starts.data(), s.block_count, key.offset);
    // The plan numbers blocks from the subslice's own first one: plan block 2 with first block 10
    // is block 12 of the file.
    const std::uint32_t block = s.first_block + plan.block;
    const MtcFile &f = d.files[s.file];
    // Held until the scan has returned; otherwise another thread's load could refill the buffer
    // while it is being read.
    std::lock_guard<std::mutex> lock(d.cache.lock());
    int i = d.cache.find(s.file, block);
    if (i < 0) {
        // Leaves before the load, so a conditional lookup never waits for its own disk read.
        if (conditional) return WLD_NOT_CACHED;
        i = mtc_load_block(d, s.file, block);
        if (i < 0) return MTC_NO_DISTANCE;
    } else {
        mtc_touch_block(d, i);
    }
    return scan_block(d, f, s, d.cache.slot(i), plan, key.offset);
}
