#pragma once
// The CRC-32 of a whole file (zlib's polynomial and conventions), read in
// 16384-byte chunks with a flag that stops it between two chunks.

#include <atomic>
#include <cstdint>
#include <cstdio>

// Reads `f` from its current position to the end. Returns 0 at once when
// `abort` is given and reads nonzero before a chunk.
std::uint32_t crc32_file(std::FILE *f, const std::atomic<int> *abort);
