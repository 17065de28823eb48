#pragma once
// Writing a finished file of a set.

#include <cstddef>
#include <cstdint>
#include <string>

// Writes `size` bytes to `path`.part and renames it to `path` when
// complete, so a file of the set is either whole or absent. On failure
// returns false with a message in `error`.
bool write_whole_file(const std::string &path, const void *bytes, std::size_t size, std::string &error);

// The CRC-32 (zlib's) of the bytes.
std::uint32_t crc_of_bytes(const void *bytes, std::size_t size);
