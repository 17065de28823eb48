// The start-up of a win/loss/draw driver: index files, the files held in
// memory, the cache buffers and their preload.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "egdb/autoload_plan.h"
#include "egdb/cache_budget.h"
#include "egdb/db_catalogue.h"
#include "egdb/egdb_log.h"
#include "egdb/index_file.h"
#include "egdb/index_tables.h"
#include "egdb/wld_driver.h"
#include "egdb/wld_index.h"
#include "platform/memory_info.h"
#include "platform/regular_file.h"

namespace {

constexpr std::uint64_t MB = 1024 * 1024;
constexpr int MIN_BUFFERS = 2560;

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

void log_available_ram(const WldDriver &d) {
    egdb_log(d.message, "Available RAM: %dmb\n", static_cast<int>(available_memory_mb()));
}

std::string data_path(const WldDriver &d, const DbFile &f) {
    return d.directory + f.base + kind_files(d.kind)->data_suffix;
}

// A regular file only: a named pipe or a device in the folder is refused
// without waiting, as a missing file is.
int open_for_reading(const std::string &path) {
    std::string why;
    return open_regular_file(path, why);
}

// Reads the index file of one entry; false fails the open.
bool read_entry_index(WldDriver &d, int i) {
    DbFile &f = d.files[i];
    const KindFiles &k = *kind_files(d.kind);
    // Up to one_file_max pieces, an index or data file that cannot be opened fails the whole open;
    // above it the entry is skipped and its present flag stays false.
    const bool one_file = f.pieces <= k.one_file_max;
    const std::string index_path = d.directory + f.base + k.index_suffix;
    std::string text;
    const IndexFileRead read = read_index_file(index_path, text);
    if (read == INDEX_FILE_NO_MEMORY) {
        egdb_log(d.message, "Out of memory reading index files.\n");
        return false;
    }
    if (read != INDEX_FILE_READ) {
        if (!one_file) return true;  // per-material files may be missing
        egdb_log(d.message, "cannot open index file %s\n", index_path.c_str());
        return false;
    }
    const std::string data = data_path(d, f);
    const int fd = open_for_reading(data);
    if (fd < 0) {
        if (!one_file) {
            egdb_log(d.message, "%s not present\n", data.c_str());
            return true;
        }
        egdb_log(d.message, "Cannot open %s\n", data.c_str());
        return false;
    }
    struct stat st {};
    const bool sized = ::fstat(fd, &st) == 0;
    // close comes first in the condition so that the descriptor is released even when fstat
    // failed.
    if (::close(fd) != 0 || !sized) {
        egdb_log(d.message, "Error from close_file\n");
        return false;
    }
    // Size and block count have to be set before read_index_text, which checks the subslices
    // against them. A partial last block counts as a whole one: 4097 bytes make 2 blocks.
    f.size = static_cast<std::uint64_t>(st.st_size);
    f.blocks = static_cast<std::uint32_t>((f.size + WLD_BLOCK_SIZE - 1) / WLD_BLOCK_SIZE);
    IndexSource source;
    source.text = text;
    source.name = index_path.c_str();
    source.format = d.codes.format;
    // Zero without catalogs, and then a catalog number that the reader checks is out of range.
    source.catalog_count = d.codes.catalogs ? static_cast<int>(d.codes.catalogs->catalogs.size()) : 0;
    source.file_index = i;
    if (!read_index_text(source, f, d.slices, d.message, d.allocated)) return false;
    f.present = true;
    return true;
}

// Offsets of the first positions of the miniblocks of a subslice of a file
// held in memory.
bool compute_autoload_starts(WldDriver &d, const DbFile &f, Subdb &s) {
    if (!s.present || s.value != SUBDB_IN_FILE) return true;
    // Slots run from the start of the first block to the last miniblock in use: 2 blocks with
    // last_miniblock 5 give 128 + 5 - 63 = 70, the 64 of the first block and 6 of the second.
    const std::size_t slots = static_cast<std::size_t>(s.block_count) * WLD_MINIBLOCKS + s.last_miniblock - 63;
    try {
        s.autoload_starts.assign(slots, 0);
    } catch (const std::bad_alloc &) {
        egdb_log(d.message, "Cannot allocate memory for autoload subindices array\n");
        return false;
    }
    d.allocated += slots * 4;
    const std::uint64_t base = static_cast<std::uint64_t>(s.first_block) * WLD_BLOCK_SIZE;
    const std::uint64_t end = std::min<std::uint64_t>(base + slots * WLD_MINIBLOCK_SIZE,
                                                      static_cast<std::uint64_t>(f.blocks) * WLD_BLOCK_SIZE);
    std::uint64_t sum = 0;
    // Slots before the start of the subslice stay 0, as does the slot it starts in. With
    // start_offset 130 the first slot written is 3, and it holds the sum of the run lengths of
    // bytes 130 to 191.
    for (std::uint64_t q = base + s.start_offset; q < end; ++q) {
        const std::uint64_t rel = q - base;
        const std::uint32_t block = static_cast<std::uint32_t>(rel / WLD_BLOCK_SIZE);
        if (rel % WLD_MINIBLOCK_SIZE == 0) s.autoload_starts[rel / WLD_MINIBLOCK_SIZE] = static_cast<std::uint32_t>(sum);
        // The run lengths can differ from block to block, so they are looked up by block for each
        // byte.
        sum += run_lengths(d.codes, s, block)[f.image[q]];
    }
    return true;
}

bool autoload_file(WldDriver &d, DbFile &f, int fd) {
    const std::uint64_t bytes = static_cast<std::uint64_t>(f.blocks) * WLD_BLOCK_SIZE;
    // Whole blocks are allocated and zeroed, because the walk over the last miniblock may go past
    // the last byte of the file.
    f.image.reset(new (std::nothrow) std::uint8_t[bytes]());
    if (!f.image) {
        egdb_log(d.message, "Cannot allocate memory for autoload array\n");
        return false;
    }
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        egdb_log(d.message, "autoload seek failed\n");
        return false;
    }
    std::uint64_t done = 0;
    while (done < f.size) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(MB, f.size - done));
        const ssize_t n = ::read(fd, f.image.get() + done, piece);
        if (n <= 0) break;  // a file cut short keeps zeros
        done += static_cast<std::uint64_t>(n);
    }
    for (Subdb *s : f.subslices)
        if (!compute_autoload_starts(d, f, *s)) return false;
    return true;
}

bool open_data_files(WldDriver &d, std::uint64_t &autoloaded) {
    for (DbFile &f : d.files) {
        // Relies on the file table being ordered by piece count: nothing after the first larger
        // entry is opened.
        if (f.pieces > d.max_pieces) break;
        if (!f.present) continue;
        const std::string path = data_path(d, f);
        const int fd = open_for_reading(path);
        if (fd < 0) {
            egdb_log(d.message, "Cannot open %s\n", path.c_str());
            return false;
        }
        if (f.autoload) {
            // An autoloaded file needs no descriptor once it is read, so its fd stays -1. Its
            // bytes are added to both totals below, which lets driver_open log them apart from the
            // index data.
            const bool ok = autoload_file(d, f, fd);
            ::close(fd);
            if (!ok) return false;
            d.allocated += static_cast<std::uint64_t>(f.blocks) * WLD_BLOCK_SIZE;
            autoloaded += static_cast<std::uint64_t>(f.blocks) * WLD_BLOCK_SIZE;
            continue;
        }
        // Stored before tracking can fail, so that the destructor closes it when the open is given
        // up.
        f.fd = fd;
        if (d.kind == EGDB_WLD_VMAP) continue;  // its blocks are found through the hash table
        if (!d.cache.track(static_cast<int>(&f - d.files.data()), f.blocks)) {
            egdb_log(d.message, "Cannot allocate memory for cache_bufferi array\n");
            return false;
        }
        d.allocated += static_cast<std::uint64_t>(f.blocks) * 4;
    }
    return true;
}

void mark_autoload(WldDriver &d, int threshold) {
    const int below = always_loaded_below(d.kind);
    std::uint64_t blocks = 0;
    for (int i : d.autoload_order) {
        DbFile &f = d.files[i];
        if (!f.present || f.autoload) continue;
        // The sum also grows with files that are not taken, so a small file does not slip in after
        // a large one. With a threshold of 100, files of 60, 50 and 10 MB give sums of 60, 110 and
        // 120, and only the first is taken, unless a later one has fewer pieces than the
        // always-loaded limit.
        blocks += f.blocks;
        if (f.pieces < below || blocks * WLD_BLOCK_SIZE / MB <= static_cast<std::uint64_t>(threshold)) {
            f.autoload = true;
            egdb_log(d.message, "autoload %s\n", f.base.c_str());
        }
    }
}

int buffer_count(WldDriver &d, int cache_mb) {
    std::uint64_t available = 0;
    for (const DbFile &f : d.files)
        if (f.pieces <= d.max_pieces && f.present && !f.autoload) available += f.blocks;
    // Bytes charged per buffer, more with the hash table; allocate_buffers adds the same figures
    // to d.allocated, so the two places have to change together.
    const std::uint64_t per_buffer = d.kind == EGDB_WLD_VMAP ? 4398 : 4372;
    const CacheBudget b = cache_buffer_count(available, d.allocated, cache_mb, per_buffer, MIN_BUFFERS);
    if (b.minimum) egdb_log(d.message, "Allocating the minimum %d cache buffers\n", b.buffers);
    return b.buffers;
}

bool allocate_buffers(WldDriver &d, int n) {
    const bool hashed = d.kind == EGDB_WLD_VMAP;
    CacheAllocation a = d.cache.allocate(n, WLD_BLOCK_SIZE, hashed);
    if (a == CACHE_ALLOCATED) {
        // block_starts runs parallel to the cache buffers and needs one entry for each; running
        // out of memory here is reported like missing cache slots.
        try {
            d.block_starts.assign(static_cast<std::size_t>(n), WldBlockStarts{});
        } catch (const std::bad_alloc &) {
            a = CACHE_NO_SLOTS;
        }
    }
    switch (a) {
    case CACHE_NO_SLOTS: egdb_log(d.message, "Cannot allocate memory for ccbs\n"); return false;
    case CACHE_NO_TABLE: egdb_log(d.message, "Cannot allocate memory for cache hashtable\n"); return false;
    case CACHE_NO_BUFFERS:
        egdb_log(d.message, "Allocating %d cache buffers of size %d\n", n, WLD_BLOCK_SIZE);
        egdb_log(d.message, "aligned_large_alloc failure on cache buffers\n");
        return false;
    case CACHE_ALLOCATED: break;
    }
    egdb_log(d.message, "Allocating %d cache buffers of size %d\n", n, WLD_BLOCK_SIZE);
    d.allocated += static_cast<std::uint64_t>(n) * (hashed ? 4398 : 4372);
    return true;
}

// Fills the buffers file by file in autoload order, until as many blocks have been asked for as
// there are buffers. No lock is taken: the driver is not handed out until driver_open has
// returned.
void preload(WldDriver &d) {
    int loaded = 0;
    for (int i : d.autoload_order) {
        DbFile &f = d.files[i];
        if (loaded >= d.buffer_count) return;
        if (!f.present || f.autoload) continue;
        egdb_log(d.message, "preload %s\n", f.base.c_str());
        std::size_t at = 0;
        for (std::uint32_t b = 0; b < f.blocks && loaded < d.buffer_count; ++b) {
            if (cached_buffer(d, i, b) >= 0) continue;
            // Block numbers rise and the subslices are in file order, so the index only moves
            // forward, past subslices that end at or before b: one with first block 0 and 3 blocks
            // is left behind at b = 3. A block shared by two subslices is loaded for the first of
            // them.
            while (at < f.subslices.size() &&
                   static_cast<std::uint64_t>(f.subslices[at]->first_block) + f.subslices[at]->block_count <= b)
                ++at;
            if (at >= f.subslices.size()) break;
            if (f.subslices[at]->first_block > b) continue;
            load_block(d, *f.subslices[at], b);
            ++loaded;
        }
    }
}

}  // namespace

void use_cache_buffers(WldDriver &d, std::uint8_t *memory, int count) {
    d.cache.use_buffers(memory, count, WLD_BLOCK_SIZE);
    // The entries describe what the old buffers held, so they are reset along with them.
    d.block_starts.assign(static_cast<std::size_t>(count), WldBlockStarts{});
    d.buffer_count = count;
    for (std::size_t i = 0; i < d.files.size(); ++i) {
        DbFile &f = d.files[i];
        if (!f.autoload) continue;
        const int fd = open_for_reading(data_path(d, f));
        // A file moves to the cache only when it can be both opened and tracked; its image is
        // given up after that, so a failure leaves it readable from memory.
        if (fd < 0 || !d.cache.track(static_cast<int>(i), f.blocks)) {
            if (fd >= 0) ::close(fd);
            continue;  // stays in memory
        }
        f.autoload = false;
        f.image.reset();
        f.fd = fd;
    }
}

// Only descriptors need closing here; autoloaded files have -1, and their images free themselves.
WldDriver::~WldDriver() {
    for (DbFile &f : files)
        if (f.fd >= 0) ::close(f.fd);
}

// The steps build on each other: the index data gives the block counts and uses up part of the
// budget, the rest decides which files are held in memory, and the number of cache buffers is
// worked out last. d.allocated carries the running total between them.
int driver_open(WldDriver &d, int kind, const WldCodes &codes, int max_pieces, int cache_mb, const std::string &directory,
                const EgdbMessageFunction &message) {
    const auto start = std::chrono::steady_clock::now();
    d.kind = kind;
    d.codes = codes;
    // File paths are made by putting the base name straight after this, so it has to end with a
    // separator.
    d.directory = directory_prefix(directory);
    d.max_pieces = max_pieces;
    d.message = message;
    log_available_ram(d);
    index_tables();
    value_permutation(0);
    try {
        d.slices.assign(SLICE_TABLE_SIZE, {});
    } catch (const std::bad_alloc &) {
        egdb_log(d.message, "Out of memory allocating cprsubdatabase.\n");
        return 1;
    }
    d.allocated = 20736;
    for (const DbFileName &n : file_table_names(kind, max_pieces)) {
        DbFile f;
        f.base = n.base;
        f.path = d.directory + n.base;
        f.pieces = n.pieces;
        f.stronger = n.stronger;
        d.files.push_back(std::move(f));
    }
    d.cache.set_file_count(static_cast<int>(d.files.size()));
    for (int i = 0; i < static_cast<int>(d.files.size()); ++i) {
        if (d.files[i].pieces > max_pieces) break;
        if (!read_entry_index(d, i)) return 1;
    }
    egdb_log(d.message, "Reading index files took %.0f secs\n", seconds_since(start));

    std::uint64_t total_bytes = 0;
    for (const DbFile &f : d.files)
        if (f.present) total_bytes += static_cast<std::uint64_t>(f.blocks) * WLD_BLOCK_SIZE;
    const long long total_mb = static_cast<long long>(total_bytes / MB);
    // Signed, because the index data may take more than the budget: 150 MB against a cache_mb of
    // 100 gives -50 instead of wrapping round.
    const long long free_mb = static_cast<long long>(cache_mb) - static_cast<long long>(d.allocated / MB);
    d.autoload_order = autoload_order(kind, d.files, d.slices, max_pieces);
    mark_autoload(d, autoload_threshold(total_mb, free_mb));

    const auto autoload_start = std::chrono::steady_clock::now();
    std::uint64_t autoloaded = 0;
    if (!open_data_files(d, autoloaded)) return 1;
    // d.allocated includes the file images by now, so they are taken off to leave the rest.
    egdb_log(d.message, "Allocated %dkb for indexing\n", static_cast<int>((d.allocated - autoloaded) / 1024));
    egdb_log(d.message, "Allocated %dkb for permanent slice caches\n", static_cast<int>(autoloaded / 1024));
    egdb_log(d.message, "Autoload took %0.f secs\n", seconds_since(autoload_start));

    d.buffer_count = buffer_count(d, cache_mb);
    // With no buffers there is nothing to preload, and the average per buffer below would divide
    // by zero.
    if (d.buffer_count > 0) {
        if (!allocate_buffers(d, d.buffer_count)) return 1;
        const auto preload_start = std::chrono::steady_clock::now();
        preload(d);
        const double secs = seconds_since(preload_start);
        egdb_log(d.message, "Read %d buffers in %.0f sec, %.3f msec/buffer\n", d.buffer_count, secs,
                   1000.0 * secs / d.buffer_count);
    }
    egdb_log(d.message, "Egdb init took %.0f sec total\n", seconds_since(start));
    log_available_ram(d);
    return 0;
}
