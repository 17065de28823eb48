#pragma once
// The value permutation of a block: the most common stored value becomes
// raw 0, the next raw 1, the third raw 2, and raw 3 stands for "unknown",
// which no file of ours holds.
//
// A vmap byte holds four base-4 digits, lowest first: digit k is the value
// of raw value k.

#include <array>
#include <cstdint>
#include <span>

#include "egdbwrite/value_runs.h"

struct BlockVmap {
    std::uint8_t byte = 0;
    std::array<std::uint8_t, 4> raw_of{};  // raw value of each stored value 0..3
};

// Ranks the values of `runs` by the positions they cover (ties: the lower value).
BlockVmap frequency_vmap(std::span<const ValueRun> runs);
BlockVmap vmap_by_count(const std::array<std::uint64_t, 4> &count);
