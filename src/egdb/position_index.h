#pragma once
// The numbering of the positions of a slice: a bijection between the
// placements of a material and 0 .. slice_size - 1.

#include <cstdint>

#include "egdb/material.h"

// Index of `p` within the slice of material `m` (the counts must match p).
std::uint64_t position_index(const Position &p, const Material &m);

// Number of placements of the material.
std::uint64_t slice_size(const Material &m);

// Number of pieces of at most `subslice_size` positions the slice is cut into.
std::uint64_t subslice_count(const Material &m, std::uint64_t subslice_size);

// The placement with the given index (index below slice_size(m)).
Position index_to_position(std::uint64_t index, const Material &m);

inline constexpr std::uint64_t WLD_SUBSLICE_SIZE = 1ULL << 31;
inline constexpr std::uint64_t DTW_SUBSLICE_SIZE = 1ULL << 30;
