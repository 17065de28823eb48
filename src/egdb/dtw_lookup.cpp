// The block cache of a distance-to-win driver and the lookup through it.

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

#include "egdb/dtw_decode.h"
#include "egdb/dtw_driver.h"
#include "egdb/egdb_log.h"
#include "egdb/lookup_key.h"
#include "egdb/position_index.h"

namespace {

// Reads `n` bytes at `at`; what lies beyond the end of the file reads as 0.
bool read_at(int fd, std::uint8_t *out, std::size_t n, std::uint64_t at) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd, out + done, n - done, static_cast<off_t>(at + done));
        if (got < 0) return false;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    std::memset(out + done, 0, n - done);
    return true;
}

// The position counts of miniblocks `from` to `to` - 1 (at most one block's
// worth) of `s`, read in one go from the open index file: the bytes that
// hold them, starting at the byte of miniblock `from`'s first bit.
struct PackedLengths {
    std::uint8_t bytes[24] = {};
    std::uint64_t first_byte = 0;
    std::uint32_t at(std::uint32_t m) const { return miniblock_length(bytes + (std::uint64_t{17} * m / 8 - first_byte), m); }
};

bool read_lengths(const DtwFile &f, const DtwSubslice &s, std::uint32_t from, std::uint32_t to, PackedLengths &out) {
    out.first_byte = std::uint64_t{17} * from / 8;
    const std::uint64_t end = std::uint64_t{17} * (to - 1) / 8 + 3;
    return read_at(f.index_fd, out.bytes, static_cast<std::size_t>(end - out.first_byte), s.lengths_at + out.first_byte);
}

int load_block(DtwDriver &d, int file, std::uint32_t block) {
    d.stats.bump(DTW_STAT_CACHE_LOADS);
    DtwFile &f = d.files[file];
    return d.cache.load(file, block, [&](std::uint8_t *into) {
        if (read_at(f.data_fd, into, DTW_BLOCK_SIZE, std::uint64_t{block} * DTW_BLOCK_SIZE)) return DTW_BLOCK_SIZE;
        if (!std::exchange(f.read_error_logged, true)) egdb_log(d.message, "Error reading file\n");
        return -1;
    });
}

int damaged(DtwDriver &d, const DtwFile &f) {
    if (!std::exchange(d.damage_logged, true)) egdb_log(d.message, "Error decoding data of %s\n", f.data_path.c_str());
    return WLD_NOT_IN_DATABASE;
}

// The symbol at offset x of subslice s (the caller holds the cache lock).
int decode_at(DtwDriver &d, const DtwSubslice &s, std::uint64_t x, bool conditional) {
    const std::size_t k =
        std::upper_bound(s.block_starts.begin(), s.block_starts.end(), x) - s.block_starts.begin() - 1;
    const std::uint32_t block = s.start_block + static_cast<std::uint32_t>(k);
    DtwFile &f = d.files[s.file];
    int i = d.cache.find(s.file, block);
    if (i < 0) {
        if (conditional) return WLD_NOT_CACHED;
        i = load_block(d, s.file, block);
        if (i < 0) return WLD_NOT_IN_DATABASE;
    } else {
        d.stats.bump(DTW_STAT_CACHE_HITS);
        d.cache.touch(i);
    }
    // Walk the miniblocks of block k only: a position its lengths do not
    // reach means the index file changed under us.
    std::uint32_t m = k == 0 ? 0 : static_cast<std::uint32_t>(k * DTW_MINIBLOCKS - s.first_miniblock);
    const std::uint32_t end = std::min<std::uint64_t>(s.miniblock_count, (k + 1) * DTW_MINIBLOCKS - s.first_miniblock);
    std::uint64_t r = s.block_starts[k];
    PackedLengths lengths;
    if (m >= end || !read_lengths(f, s, m, end, lengths)) return damaged(d, f);
    for (; m < end; ++m) {
        const std::uint32_t length = lengths.at(m);
        if (x < r + length) break;
        r += length;
    }
    if (m >= end) return damaged(d, f);
    const std::uint8_t *miniblock = d.cache.slot(i).buffer + (m + s.first_miniblock) % DTW_MINIBLOCKS * DTW_MINIBLOCK_SIZE;
    const int symbol = dtw_decode_miniblock(s, miniblock, x - r);
    return symbol == DTW_DECODE_FAILED ? damaged(d, f) : symbol;
}

}  // namespace

int dtw_lookup(DtwDriver &d, const Position &p, int side, bool conditional) {
    d.stats.bump(DTW_STAT_LOOKUPS);
    LookupKey key;
    const LookupStatus status = prepare_lookup(p, side, 7, DTW_SUBSLICE_SIZE, key);
    if (status == LOOKUP_NO_PIECES) {
        d.stats.bump(DTW_STAT_VALID_RETURNS);
        return 0;
    }
    if (status == LOOKUP_OUT_OF_RANGE) {
        d.stats.bump(DTW_STAT_NOT_FOUND);
        return WLD_NOT_IN_DATABASE;
    }
    const std::vector<DtwSubslice> &slice = d.slices[key.slice];
    if (key.subslice >= slice.size() || !slice[key.subslice].present) {
        d.stats.bump(DTW_STAT_NOT_FOUND);
        return WLD_NOT_IN_DATABASE;
    }
    std::lock_guard<std::mutex> lock(d.cache.lock());
    const int value = decode_at(d, slice[key.subslice], key.offset, conditional);
    if (value >= 0) d.stats.bump(DTW_STAT_VALID_RETURNS);
    else if (value == WLD_NOT_IN_DATABASE) d.stats.bump(DTW_STAT_NOT_FOUND);
    return value;
}
