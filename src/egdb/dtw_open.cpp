// The start-up of a distance-to-win driver: index files, the open data
// files and the cache buffers.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "egdb/cache_budget.h"
#include "egdb/db_catalogue.h"
#include "egdb/dtw_driver.h"
#include "egdb/egdb_log.h"
#include "egdb/index_tables.h"
#include "egdb/material.h"
#include "platform/memory_info.h"
#include "platform/regular_file.h"

namespace {

constexpr int MIN_BUFFERS = 2560;
constexpr std::uint64_t BYTES_PER_BUFFER = 4116;  // the block and its ccb

// Whole seconds, cut off rather than rounded: 1.9 gives 1.
int seconds_since(std::chrono::steady_clock::time_point t) {
    return static_cast<int>(std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count());
}

// A negative figure from available_memory_mb is logged as 0.
void log_available_ram(const DtwDriver &d) {
    const long long mb = available_memory_mb();
    egdb_log(d.message, "There are %zd kbytes of ram available.\n", static_cast<ssize_t>(mb < 0 ? 0 : mb * 1024));
}

// A skipped entry leaves its file not present and the start-up goes on; a failed one ends the
// start-up.
enum EntryResult { ENTRY_READ, ENTRY_SKIPPED, ENTRY_FAILED };

// A data file that cannot be opened is fatal when `one_file` is set, and otherwise only skips the
// entry.
EntryResult open_data_file(DtwDriver &d, DtwFile &f, bool one_file) {
    std::string why;
    std::uint64_t size = 0;
    f.data_fd = open_regular_file(f.data_path, why, &size);
    if (f.data_fd < 0) {
        if (!one_file) {
            egdb_log(d.message, "%s not present\n", f.data_path.c_str());
            return ENTRY_SKIPPED;
        }
        egdb_log(d.message, "Cannot open %s\n", f.data_path.c_str());
        return ENTRY_FAILED;
    }
    // A partial last block counts as a whole one, so 4097 bytes make 2 blocks; read_at fills the
    // rest of it with zeros.
    f.blocks = (size + DTW_BLOCK_SIZE - 1) / DTW_BLOCK_SIZE;
    return ENTRY_READ;
}

// Reads one entry's index file into the slice table.
EntryResult read_entry(DtwDriver &d, int i) {
    DtwFile &f = d.files[i];
    // The data file comes first because its block count is needed to check the positions in the
    // index records.
    const EntryResult data = open_data_file(d, f, f.pieces <= kind_files(EGDB_DTW)->one_file_max);
    if (data != ENTRY_READ) return data;
    std::string why;
    std::uint64_t size = 0;
    f.index_fd = open_regular_file(f.index_path, why, &size);
    if (f.index_fd < 0) {
        // The early returns here and below close nothing: the descriptors are in `f`, and the
        // driver's destructor closes them.
        egdb_log(d.message, "cannot open index file %s\n", f.index_path.c_str());
        return ENTRY_FAILED;
    }
    std::string bytes;
    try {
        // The size is compared before the cast, so one too large for the string is refused rather
        // than cut down.
        if (size > bytes.max_size() || !read_some(f.index_fd, static_cast<std::size_t>(size), bytes)) {
            egdb_log(d.message, "Error reading index files.\n");
            return ENTRY_FAILED;
        }
    } catch (const std::bad_alloc &) {
        egdb_log(d.message, "Out of memory reading index files.\n");
        return ENTRY_FAILED;
    }
    if (!d.cache.track(i, static_cast<std::uint32_t>(f.blocks))) {
        egdb_log(d.message, "Out of memory reading index files.\n");
        return ENTRY_FAILED;
    }
    DtwIndexSource source;
    // Points into the local string, which is enough: the reader copies what it keeps into the
    // subslices' own vectors.
    source.bytes = reinterpret_cast<const std::uint8_t *>(bytes.data());
    source.size = bytes.size();
    source.name = f.index_path.c_str();
    source.file_index = i;
    source.pieces = f.pieces;
    source.data_blocks = f.blocks;
    DtwIndexTotals totals;
    const bool ok = read_dtw_index(source, d.slices, d.message, totals);
    // Four bytes per data block are added to the index data, and the sum later feeds the cache
    // budget.
    d.allocated += totals.allocated + f.blocks * 4;
    if (!ok) return ENTRY_FAILED;
    // Eight miniblocks to a block, rounded up: 20 miniblocks are logged as 3.
    egdb_log(d.message, "%10d index blocks: %s\n", static_cast<int>((totals.miniblocks + 7) / 8), f.index_path.c_str());
    // Set last, so get_pieces and buffer_count leave out entries that were skipped.
    f.present = true;
    return ENTRY_READ;
}

// Must run after the index files are read, since both the blocks of the files present and the
// memory already used go into the budget.
int buffer_count(DtwDriver &d, int cache_mb) {
    std::uint64_t blocks = 0;
    for (const DtwFile &f : d.files)
        if (f.present) blocks += f.blocks;
    const CacheBudget b = cache_buffer_count(blocks, d.allocated, cache_mb, BYTES_PER_BUFFER, MIN_BUFFERS);
    if (b.minimum) egdb_log(d.message, "Allocating the minimum %d cache buffers\n", b.buffers);
    return b.buffers;
}

bool allocate_buffers(DtwDriver &d, int n) {
    if (d.cache.allocate(n, DTW_BLOCK_SIZE, false) != CACHE_ALLOCATED) {
        egdb_log(d.message, "ERROR: VirtualAlloc failure on cache buffers\n");
        return false;
    }
    // Added only once the cache has its buffers, at the full cost per buffer and not just the 4096
    // bytes of the block.
    d.allocated += static_cast<std::uint64_t>(n) * BYTES_PER_BUFFER;
    egdb_log(d.message, "Allocating %d cache buffers of size %d\n", n, DTW_BLOCK_SIZE);
    return true;
}

}  // namespace

// -1 marks a file that was never opened; 0 is a valid descriptor.
DtwDriver::~DtwDriver() {
    for (DtwFile &f : files) {
        if (f.index_fd >= 0) ::close(f.index_fd);
        if (f.data_fd >= 0) ::close(f.data_fd);
    }
}

int dtw_driver_open(DtwDriver &d, int max_pieces, int cache_mb, const std::string &directory,
                    const EgdbMessageFunction &message) {
    const auto start = std::chrono::steady_clock::now();
    d.directory = directory_prefix(directory);
    d.max_pieces = max_pieces;
    // Must be set before the first log call, as everything below logs through the driver's own
    // copy.
    d.message = message;
    log_available_ram(d);
    index_tables();
    try {
        // read_record indexes this table without a bounds check, so it needs its full size before
        // any index file is read.
        d.slices.assign(SLICE_TABLE_SIZE, {});
        for (const DbFileName &n : file_table_names(EGDB_DTW, max_pieces)) {
            DtwFile f;
            f.base = n.base;
            f.pieces = n.pieces;
            f.stronger = n.stronger;
            f.index_path = d.directory + n.base + kind_files(EGDB_DTW)->index_suffix;
            f.data_path = d.directory + n.base + kind_files(EGDB_DTW)->data_suffix;
            d.files.push_back(std::move(f));
        }
    } catch (const std::bad_alloc &) {
        egdb_log(d.message, "Out of memory reading index files.\n");
        return 1;
    }
    // Comes before read_entry, which passes the cache a block count under each file's index.
    d.cache.set_file_count(static_cast<int>(d.files.size()));
    d.allocated = SLICE_TABLE_SIZE * 8;
    for (int i = 0; i < static_cast<int>(d.files.size()); ++i) {
        // Stops at the first file with too many pieces, so the table must list files by rising
        // piece count.
        if (d.files[i].pieces > max_pieces) break;
        if (read_entry(d, i) == ENTRY_FAILED) return 1;
    }
    egdb_log(d.message, "Reading index files took %d secs\n", seconds_since(start));
    egdb_log(d.message, "Allocated %dkb for indexing\n", static_cast<int>(d.allocated / 1024));
    const int n = buffer_count(d, cache_mb);
    // A count of 0 allocates nothing and the open still succeeds.
    if (n > 0 && !allocate_buffers(d, n)) return 1;
    egdb_log(d.message, "Egdb init took %d sec total\n", seconds_since(start));
    log_available_ram(d);
    return 0;
}
