#pragma once
// A moves-to-conversion driver: the index data of its files and a cache of
// 16384-byte blocks with least-recently-used replacement.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "egdb/egdb_driver.h"
#include "egdb/mtc_tables.h"

enum MtcStat : int {
    MTC_STAT_CACHE_HITS = 0,
    MTC_STAT_CACHE_LOADS = 1,
    MTC_STAT_AUTOLOAD_HITS = 2,  // always 0: nothing is held in memory whole
    MTC_STAT_LOOKUPS = 3,
    MTC_STAT_VALID_RETURNS = 4,
    MTC_STAT_NOT_FOUND = 5,
};

struct MtcBufferFree {
    void operator()(std::uint8_t *p) const;
};

struct MtcDriver {
    std::string directory;  // ends in "/" unless empty
    int max_pieces = 0;
    int buffer_count = 0;
    EgdbMessageFunction message = nullptr;
    MtcSliceTable slices;
    std::vector<MtcFile> files;
    std::vector<MtcCcb> ccbs;
    int lru_head = 0;
    std::vector<std::unique_ptr<std::uint8_t, MtcBufferFree>> buffer_groups;
    std::atomic<std::uint32_t> stats[EGDB_STAT_COUNT] = {};
    std::uint64_t allocated = 0;
    // The distance texts may be made on the search thread and on the
    // interface thread at once: the cache is theirs in turn.
    std::mutex cache;
};

// Opens the files of `directory` up to `max_pieces` pieces with a budget of
// `cache_mb` megabytes. 0 on success; on failure the line is logged and the
// caller closes the driver.
int mtc_driver_open(MtcDriver &d, int max_pieces, int cache_mb, const std::string &directory,
                    EgdbMessageFunction message);
void mtc_driver_close(MtcDriver &d);

// The cache (the caller holds `cache`): loading returns the ccb, or -1 when
// the block cannot be read (the cache is then unchanged).
int mtc_load_block(MtcDriver &d, int file, std::uint32_t block);
int mtc_touch_block(MtcDriver &d, int ccb);

// The value of a position: the results of the handle's `lookup`.
int mtc_lookup(MtcDriver &d, const Position &p, int side, bool conditional);

// Logs through the driver's message function.
void mtc_log(const MtcDriver &d, const char *format, ...) __attribute__((format(printf, 2, 3)));
