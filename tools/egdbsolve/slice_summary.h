#pragma once
// Counting the values of a slice for its summary line.

#include <cstdint>
#include <string>
#include <vector>

#include "egdbsolve/slice_catalogue.h"
#include "egdbsolve/value_code.h"

struct SliceCounts {
    std::uint64_t positions = 0, wins = 0, losses = 0, draws = 0;
    int longest_win = 0;
};

SliceCounts count_values(const ValueCode *values, std::uint64_t count);
inline SliceCounts count_values(const std::vector<ValueCode> &values) {
    return count_values(values.data(), values.size());
}
void add_counts(SliceCounts &total, const SliceCounts &more);

// "2110 black: 1234 positions, 600 wins, 34 losses, 600 draws, longest win 17 plies"
std::string summary_line(const SliceId &slice, const SliceCounts &c);
