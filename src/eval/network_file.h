#pragma once
// The network file, little-endian throughout:
//   8 bytes  magic "TWNET\r\n\x1a"
//   u32      format version: 1 for the first network's sizes, 2 for any allowed sizes
//   u32 x 4  architecture: inputs per view, accumulator width W, hidden units H, buckets
//            (version 1: always 200-256-32-4; version 2: W and H of network_size_allowed)
//   the parameters in the order of `Network`: input bias and weights (int16),
//   hidden bias (int32) and weights (int8), output bias (int32) and weights (int16)
//   u32      CRC-32 (zlib's) of every byte before it

#include <string>
#include <vector>

#include "eval/network.h"

// A network of the first sizes is written as version 1, byte for byte as
// before sizes could change, so that older programs still read it.
inline constexpr std::uint32_t NETWORK_FIRST_FORMAT_VERSION = 1;
inline constexpr std::uint32_t NETWORK_SIZED_FORMAT_VERSION = 2;

// The size of the file of a network of `size`.
std::size_t network_file_size(NetworkSize size = NETWORK_FIRST_SIZE);

std::vector<unsigned char> network_to_bytes(const Network &net);

// Reads a file image into `net`. False with `reason` (one short clause:
// too short, not a network file, another version or architecture, sizes
// not allowed, wrong size, damaged) when it is refused; `net` is then left as it was.
bool network_from_bytes(const std::vector<unsigned char> &bytes, Network &net, std::string &reason);

// Reads a network file (a regular file only). False with `reason` as above,
// or why the file cannot be read.
bool read_network(const std::string &path, Network &net, std::string &reason);

// Writes a network file whole or not at all; false when it cannot be written.
bool write_network(const std::string &path, const Network &net);
