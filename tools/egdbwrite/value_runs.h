#pragma once
// A sequence of stored values as runs of one value.

#include <cstdint>
#include <span>
#include <vector>

struct ValueRun {
    std::uint32_t length = 0;
    std::uint8_t value = 0;
};

// The runs of `values` (no run longer than 2^31 - 1 positions).
std::vector<ValueRun> value_runs(std::span<const std::uint8_t> values);
