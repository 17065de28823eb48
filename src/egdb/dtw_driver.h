#pragma once
// A distance-to-win driver: the index data of its files, the open index and
// data files, and a cache of 4096-byte blocks with least-recently-used
// replacement. Nothing is held in memory ahead of a lookup.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "egdb/dtw_index.h"
#include "egdb/egdb_driver.h"

enum DtwStat : int {
    DTW_STAT_CACHE_HITS = 0,
    DTW_STAT_CACHE_LOADS = 1,
    DTW_STAT_AUTOLOAD_HITS = 2,  // always 0: nothing is held in memory ahead
    DTW_STAT_LOOKUPS = 3,
    DTW_STAT_VALID_RETURNS = 4,
    DTW_STAT_NOT_FOUND = 5,
};

struct DtwFile {
    bool present = false;
    int pieces = 0;
    int stronger = 0;
    std::string base;
    std::string index_path;
    std::string data_path;
    std::uint64_t blocks = 0;
    int index_fd = -1;  // stays open: miniblock lengths are read at lookup time
    int data_fd = -1;
    bool read_error_logged = false;  // a data file that cannot be read is reported once
    std::vector<std::int32_t> cache_bufferi;  // per block, the ccb holding it or -1
};

struct DtwCcb {
    int next = 0;
    int previous = 0;
    int file = -1;
    std::int64_t block = -1;
    std::uint8_t *buffer = nullptr;
};

struct DtwBufferFree {
    void operator()(std::uint8_t *p) const;
};

struct DtwDriver {
    std::string directory;  // ends in "/" unless empty
    int max_pieces = 0;
    EgdbMessageFunction message = nullptr;
    DtwSliceTable slices;
    std::vector<DtwFile> files;
    std::vector<DtwCcb> ccbs;
    int lru_head = 0;
    std::vector<std::unique_ptr<std::uint8_t, DtwBufferFree>> buffer_groups;
    std::atomic<std::uint32_t> stats[EGDB_STAT_COUNT] = {};
    std::uint64_t allocated = 0;
    std::mutex cache;              // the LRU list, cache_bufferi and buffer contents
    bool damage_logged = false;    // a damaged miniblock is reported once
};

// Opens the files of `directory` up to `max_pieces` with a cache of about
// `cache_mb` megabytes. 0 on success; on failure the line is logged and the
// caller closes the driver.
int dtw_driver_open(DtwDriver &d, int max_pieces, int cache_mb, const std::string &directory,
                    EgdbMessageFunction message);
void dtw_driver_close(DtwDriver &d);

// The distance symbol of a position: 0 when a side has no pieces, -2 when
// the position is not in the database (or its data are damaged), -1 when
// `conditional` and its block is not in memory.
int dtw_lookup(DtwDriver &d, const Position &p, int side, bool conditional);

void dtw_log(const DtwDriver &d, const char *format, ...) __attribute__((format(printf, 2, 3)));
