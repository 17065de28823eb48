#pragma once
// A win/loss/draw driver: the index data of its files, the files held in
// memory, and a cache of 4096-byte blocks with least-recently-used
// replacement for the rest.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "egdb/block_hash.h"
#include "egdb/egdb_driver.h"
#include "egdb/wld_codes.h"
#include "egdb/wld_tables.h"

enum WldStat : int {
    STAT_CACHE_HITS = 0,
    STAT_CACHE_LOADS = 1,
    STAT_AUTOLOAD_HITS = 2,
    STAT_LOOKUPS = 3,
    STAT_VALID_RETURNS = 4,
    STAT_NOT_FOUND = 5,
};

struct BufferGroupFree {
    void operator()(std::uint8_t *p) const;
};

struct WldDriver {
    int kind = EGDB_WLD_IDX1;
    WldCodes codes;
    std::string directory;  // ends in "/" unless empty
    int max_pieces = 0;
    int buffer_count = 0;
    EgdbMessageFunction message = nullptr;
    SliceTable slices;
    std::vector<Ccb> ccbs;
    int lru_head = 0;
    std::vector<DbFile> files;
    std::vector<int> autoload_order;
    BlockHash block_hash;  // the value-map kind's instead of each file's cache_bufferi
    std::vector<std::unique_ptr<std::uint8_t, BufferGroupFree>> buffer_groups;
    std::atomic<std::uint32_t> stats[EGDB_STAT_COUNT] = {};
    std::uint64_t allocated = 0;
};

// Opens the files of `directory` up to `max_pieces` within a budget of
// `cache_mb` megabytes. 0 on success; on failure the line is logged and the
// caller closes the driver.
int driver_open(WldDriver &d, int kind, const WldCodes &codes, int max_pieces, int cache_mb, const std::string &directory,
                EgdbMessageFunction message);
void driver_close(WldDriver &d);

// The buffer holding block `block` of file `file`, or -1 (the caller holds
// the kind's cache lock).
int cached_buffer(const WldDriver &d, int file, std::uint32_t block);

// The cache (the caller holds the kind's cache lock).
int load_block(WldDriver &d, Subdb &s, std::uint32_t block);  // returns the ccb, -1 when unreadable
int touch_block(WldDriver &d, int ccb);

// The value of a position; the results of the handle's `lookup`.
int wld_lookup(WldDriver &d, const Position &p, int side, bool conditional);

// The spin lock that guards the caches of all drivers of one kind.
std::atomic<int> &cache_lock(int kind);

// Holds a spin lock: spins until the word reads 0, then exchanges in 1.
struct SpinLockGuard {
    explicit SpinLockGuard(std::atomic<int> &w) : word(w) {
        for (;;) {
            // The holder may be waiting for the disk or be preempted:
            // give the core away rather than burn it.
            while (word.load(std::memory_order_relaxed) != 0) std::this_thread::yield();
            if (word.exchange(1, std::memory_order_acquire) == 0) return;
        }
    }
    ~SpinLockGuard() { word.store(0, std::memory_order_release); }
    SpinLockGuard(const SpinLockGuard &) = delete;
    SpinLockGuard &operator=(const SpinLockGuard &) = delete;
    std::atomic<int> &word;
};

// Logs through the driver's message function.
void driver_log(const WldDriver &d, const char *format, ...) __attribute__((format(printf, 2, 3)));
