#pragma once
// The bytes of a moves-to-conversion data file: runs of positions without a
// stored distance, and single positions with their distance; and the scan
// of a block that finds the byte holding a position.

#include <cstdint>

inline constexpr int MTC_BLOCK_SIZE = 16384;
inline constexpr int MTC_UNIT_SIZE = 4096;  // the index file counts in these
inline constexpr int MTC_UNITS_PER_BLOCK = MTC_BLOCK_SIZE / MTC_UNIT_SIZE;
inline constexpr int MTC_RUN_TOKENS = 94;    // bytes 0 to 93 are runs
inline constexpr int MTC_NO_DISTANCE = 1;    // the lookup's value for "no distance known"

// Positions a byte stands for: the run length of bytes 0 to 93, 1 above.
std::uint32_t mtc_run_length(std::uint8_t byte);

// The value of a position held by `byte`: its distance in plies (even), or
// MTC_NO_DISTANCE for a run.
int mtc_token_value(std::uint8_t byte);

// Which block of a subslice holds offset x, and from which end to scan it.
struct MtcScanPlan {
    std::uint32_t block = 0;  // relative to the subslice's first block
    bool backwards = false;
};

// `starts` holds the first offset of each block of the subslice (starts[0]
// is 0, rising). A block is scanned backwards from the next block's start
// when x is nearer to it than to the block's own start; the last block of
// the subslice always forwards.
MtcScanPlan mtc_scan_plan(const std::uint32_t *starts, std::uint32_t block_count, std::uint64_t x);

// One block in memory and where the subslice's positions lie in it.
struct MtcBlockView {
    const std::uint8_t *bytes = nullptr;
    int length = 0;          // bytes really read (the file's last block may be short)
    int first_byte = 0;      // where a forward scan begins (the subslice's start in its first block)
    std::uint64_t start = 0; // offset of the first position of the block's bytes
    std::uint64_t end = 0;   // offset of the next block's first position (backward scans)
};

// The byte of the block that holds offset x. Never reads outside
// [0, length): when the bytes run out first, the result is the position
// the scan stopped at (below 0 or at least `length`).
int mtc_token_position(const MtcBlockView &view, bool backwards, std::uint64_t x);
