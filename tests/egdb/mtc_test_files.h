#pragma once
// Writes small moves-to-conversion files (a text index and a data file of
// 16384-byte blocks) for the reader's tests, from the values of each
// subslice given as runs.

#include <cstdint>
#include <string>
#include <vector>

#include "egdb/material.h"

namespace mtctest {

// `length` positions of one value: 1 (no distance) or an even distance 0 to 322.
struct Run {
    std::uint64_t length = 0;
    int value = 1;
};

struct SubsliceData {
    Material material;
    int side = BLACK;
    int subslice = 0;
    std::vector<Run> runs;              // in offset order; may cover fewer positions than the subslice
    std::vector<std::string> comments;  // "# ..." lines written among the unit starts
};

struct WrittenFile {
    std::string index_text;
    std::vector<std::uint8_t> data;
};

// Encodes the subslices one after the other, after `leading_bytes` bytes
// that no subslice uses. A run without distance takes the longest run
// byte that fits, again and again; each position with a distance one byte.
WrittenFile encode_file(const std::vector<SubsliceData> &subslices, std::size_t leading_bytes = 0);

// Writes `<dir>/<base>.idx_mtc` and `<dir>/<base>.cpr_mtc`.
void write_file(const std::string &dir, const std::string &base, const WrittenFile &f);

// The value of every position the runs cover, in offset order.
std::vector<std::int16_t> expand(const std::vector<Run> &runs);

// Random runs over n positions: stretches of distances and runs without one
// of up to `longest_gap` positions.
std::vector<Run> random_runs(std::uint64_t n, std::uint32_t seed, std::uint64_t longest_gap);

}  // namespace mtctest
