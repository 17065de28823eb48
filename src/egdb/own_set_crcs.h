#pragma once
// The CRC-32 of every file of our own win/loss/draw sets as `egdb write`
// makes them, and of our distance-to-win sets as `egdb write --dtw` makes
// them. The index files' rows also serve the directory detection.

#include <cstdint>
#include <span>

struct KnownCrc {
    int pieces;
    const char *file;
    std::uint32_t crc;
};

// The index file (".idx1") that proves each piece count of our sets.
std::span<const KnownCrc> own_set_detection_rows();
// Every index and data file of our sets.
std::span<const KnownCrc> own_set_file_crcs();

// The index file (".idx_dtw") that proves each piece count of our distance-to-win sets.
std::span<const KnownCrc> own_dtw_detection_rows();
// Every index and data file of our distance-to-win sets.
std::span<const KnownCrc> own_dtw_file_crcs();
