#pragma once
// The counters every driver keeps: one record, the same words for each kind.

#include <atomic>
#include <cstdint>

#include "egdb/egdb_driver.h"

enum DriverStat : int {
    STAT_CACHE_HITS = 0,
    STAT_CACHE_LOADS = 1,
    STAT_AUTOLOAD_HITS = 2,  // always 0 for the kinds that hold nothing in memory whole
    STAT_LOOKUPS = 3,
    STAT_VALID_RETURNS = 4,
    STAT_NOT_FOUND = 5,
};

// The names the moves-to-conversion and distance-to-win readers use.
inline constexpr int MTC_STAT_CACHE_HITS = STAT_CACHE_HITS;
inline constexpr int MTC_STAT_CACHE_LOADS = STAT_CACHE_LOADS;
inline constexpr int MTC_STAT_AUTOLOAD_HITS = STAT_AUTOLOAD_HITS;
inline constexpr int MTC_STAT_LOOKUPS = STAT_LOOKUPS;
inline constexpr int MTC_STAT_VALID_RETURNS = STAT_VALID_RETURNS;
inline constexpr int MTC_STAT_NOT_FOUND = STAT_NOT_FOUND;
inline constexpr int DTW_STAT_CACHE_HITS = STAT_CACHE_HITS;
inline constexpr int DTW_STAT_CACHE_LOADS = STAT_CACHE_LOADS;
inline constexpr int DTW_STAT_AUTOLOAD_HITS = STAT_AUTOLOAD_HITS;
inline constexpr int DTW_STAT_LOOKUPS = STAT_LOOKUPS;
inline constexpr int DTW_STAT_VALID_RETURNS = STAT_VALID_RETURNS;
inline constexpr int DTW_STAT_NOT_FOUND = STAT_NOT_FOUND;

struct DriverStats {
    std::atomic<std::uint32_t> counts[EGDB_STAT_COUNT] = {};

    // Unsynchronised counting: two threads may lose a count, never corrupt one.
    void bump(int s) {
        std::atomic<std::uint32_t> &c = counts[s];
        c.store(c.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
    void reset() {
        for (auto &c : counts) c.store(0, std::memory_order_relaxed);
    }
    EgdbStats snapshot() const {
        EgdbStats out{};
        for (int i = 0; i < EGDB_STAT_COUNT; ++i) out.values[i] = counts[i].load(std::memory_order_relaxed);
        return out;
    }
};
