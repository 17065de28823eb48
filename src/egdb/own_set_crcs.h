#pragma once
// The CRC-32 of every file of our own win/loss/draw sets as `egdb write`
// makes them. The index files' rows also serve the directory detection.

#include <cstdint>
#include <span>

struct KnownCrc {
    int pieces;
    const char *file;
    std::uint32_t crc;
};

// Index files (".idx1") of our sets, one per piece count and file.
std::span<const KnownCrc> own_set_detection_rows();
// Every index and data file of our sets.
std::span<const KnownCrc> own_set_file_crcs();
