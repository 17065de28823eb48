// The start-up of a moves-to-conversion driver: index files, data files,
// the cache buffers and their preload.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "egdb/cache_budget.h"
#include "egdb/db_catalogue.h"
#include "egdb/egdb_log.h"
#include "egdb/index_file.h"
#include "egdb/index_tables.h"
#include "egdb/material.h"
#include "egdb/mtc_driver.h"
#include "egdb/mtc_index.h"
#include "egdb/mtc_tokens.h"
#include "platform/memory_info.h"
#include "platform/regular_file.h"

namespace {

// 640 buffers of 16384 bytes hold 10 MB of blocks.
constexpr int MIN_BUFFERS = 640;
// The 16384 bytes of the block plus 20 for its bookkeeping.
constexpr std::uint64_t BYTES_PER_BUFFER = 16404;  // a buffer and its ccb

void log_available_ram(const MtcDriver &d) {
    egdb_log(d.message, "Available RAM: %dmb\n", static_cast<int>(available_memory_mb()));
}

// Reads the index of one entry and opens its data file; false fails the
// open. A data file that does not open leaves the entry out.
bool read_entry(MtcDriver &d, int i) {
    // The entry's `present` stays false until the last step, so an early `return true` means that
    // the open goes on without this file.
    MtcFile &f = d.files[i];
    const KindFiles &k = *kind_files(EGDB_MTC);
    const std::string index_path = d.directory + f.base + k.index_suffix;
    std::string text;
    const IndexFileRead read = read_index_file(index_path, text);
    if (read == INDEX_FILE_NO_MEMORY) {
        egdb_log(d.message, "Out of memory reading index files.\n");
        return false;
    }
    if (read != INDEX_FILE_READ) {
        // Above one_file_max pieces a missing index is skipped; up to that count it fails the
        // open.
        if (f.pieces > k.one_file_max) return true;  // per-material files may be missing
        egdb_log(d.message, "cannot open index file %s\n", index_path.c_str());
        return false;
    }
    std::string why;
    const int fd = open_regular_file(f.path, why, &f.size);
    if (fd < 0) return true;
    // Stored in the driver at once, so that the destructor closes it even when a later step fails.
    f.fd = fd;
    // Rounded up, as the last block may be short: 16384 bytes make 1 block, 16385 make 2. Size and
    // block count must be set before the index is read, which checks against both.
    f.blocks = static_cast<std::uint32_t>((f.size + MTC_BLOCK_SIZE - 1) / MTC_BLOCK_SIZE);
    MtcIndexSource source;
    // The source only views `text` and `index_path`, so both must live until the index has been
    // read.
    source.text = text;
    source.name = index_path.c_str();
    source.file_index = i;
    if (!read_mtc_index_text(source, f, d.slices, d.message, d.allocated)) return false;
    if (!d.cache.track(i, f.blocks)) {
        egdb_log(d.message, "Cannot allocate memory for cache_bufferi array\n");
        return false;
    }
    // The cache's tracking is counted as four bytes for each block of the file.
    d.allocated += static_cast<std::uint64_t>(f.blocks) * 4;
    f.present = true;
    return true;
}

// The buffer count: with too small a budget the minimum, else what the
// budget holds; never more than the blocks there are.
int buffer_count(MtcDriver &d, int cache_mb) {
    // Summed in 64 bits over the files that opened. The memory already counted goes into the
    // budget too, so this has to run after every index has been read.
    std::uint64_t blocks = 0;
    for (const MtcFile &f : d.files)
        if (f.present) blocks += f.blocks;
    const CacheBudget b = cache_buffer_count(blocks, d.allocated, cache_mb, BYTES_PER_BUFFER, MIN_BUFFERS);
    if (b.minimum) egdb_log(d.message, "Allocating the minimum %d cache buffers\n", b.buffers);
    return b.buffers;
}

bool allocate_buffers(MtcDriver &d, int n) {
    const CacheAllocation a = d.cache.allocate(n, MTC_BLOCK_SIZE, false);
    if (a == CACHE_NO_SLOTS) {
        egdb_log(d.message, "Cannot allocate memory for ccbs\n");
        return false;
    }
    egdb_log(d.message, "Allocating %d cache buffers of size %d\n", n, MTC_BLOCK_SIZE);
    if (a != CACHE_ALLOCATED) {
        egdb_log(d.message, "aligned_large_alloc failure on cache buffers\n");
        return false;
    }
    // Counted only once both the slots and the buffers have been obtained.
    d.allocated += static_cast<std::uint64_t>(n) * BYTES_PER_BUFFER;
    return true;
}

// Fills the buffers with the first blocks of the files, in file-table order.
void preload(MtcDriver &d) {
    // Counts successful loads only: a block that is already cached or fails to load leaves its
    // turn to the next one. With 640 buffers and files of 300 and 500 blocks, all 300 and then the
    // first 340 are loaded if none fails.
    int loaded = 0;
    for (int i = 0; i < static_cast<int>(d.files.size()) && loaded < d.buffer_count; ++i) {
        MtcFile &f = d.files[i];
        if (!f.present) continue;
        egdb_log(d.message, "preload %s\n", f.base.c_str());
        for (std::uint32_t b = 0; b < f.blocks && loaded < d.buffer_count; ++b)
            if (d.cache.find(i, b) < 0 && mtc_load_block(d, i, b) >= 0) ++loaded;
    }
}

// The steady clock keeps the result right when the system time is changed during the preload.
double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

MtcDriver::~MtcDriver() {
    // A descriptor of -1 marks a file that was never opened.
    for (MtcFile &f : files)
        if (f.fd >= 0) ::close(f.fd);
}

// Returns 0 when the driver is ready and 1 when the open failed. After a failure the driver may
// already hold open files, which its destructor closes.
int mtc_driver_open(MtcDriver &d, int max_pieces, int cache_mb, const std::string &directory,
                    const EgdbMessageFunction &message) {
    d.directory = directory_prefix(directory);
    d.max_pieces = max_pieces;
    d.message = message;
    log_available_ram(d);
    index_tables();
    try {
        // Given its full size before any index is read, so that read_mtc_index_text leaves the
        // table in place and pointers to its subslices stay valid.
        d.slices.assign(SLICE_TABLE_SIZE, {});
    } catch (const std::bad_alloc &) {
        egdb_log(d.message, "Out of memory allocating cprsubdatabase.\n");
        return 1;
    }
    // The memory count starts here; the index reader, read_entry and allocate_buffers add to it.
    d.allocated = 20736;
    // The break relies on the names coming in order of rising piece count. The table is completed
    // before any entry is read, because an entry's place in it is the file number that subslices
    // and cache use.
    for (const DbFileName &n : file_table_names(EGDB_MTC, max_pieces)) {
        if (n.pieces > max_pieces) break;
        MtcFile f;
        f.base = n.base;
        f.path = d.directory + n.base + kind_files(EGDB_MTC)->data_suffix;
        f.pieces = n.pieces;
        f.stronger = n.stronger;
        d.files.push_back(std::move(f));
    }
    d.cache.set_file_count(static_cast<int>(d.files.size()));
    for (int i = 0; i < static_cast<int>(d.files.size()); ++i)
        if (!read_entry(d, i)) return 1;
    egdb_log(d.message, "Allocated %dkb for indexing\n", static_cast<int>(d.allocated / 1024));

    d.buffer_count = buffer_count(d, cache_mb);
    // With no buffers there is nothing to preload, and the average below would divide by zero; the
    // open still succeeds.
    if (d.buffer_count > 0) {
        if (!allocate_buffers(d, d.buffer_count)) return 1;
        const auto start = std::chrono::steady_clock::now();
        preload(d);
        const double secs = seconds_since(start);
        egdb_log(d.message, "Read %d buffers in %.0f sec, %.3f msec/buffer\n", d.buffer_count, secs,
                1000.0 * secs / d.buffer_count);
    }
    log_available_ram(d);
    return 0;
}
