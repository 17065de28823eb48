#pragma once
// The numbering of the positions of a slice: a bijection between the
// placements of a material and 0 .. slice_size - 1.

#include <cstdint>

#include "egdb/material.h"

// Index of `p` within the slice of material `m` (the counts must match p).
std::uint64_t position_index(const Position &p, const Material &m);

// The part of the index that depends on the men alone, kept for positions
// that share their men (the solver meets many that differ only by a king).
struct MenRankCache {
    Bitboard black_men = ~Bitboard{0};  // no real placement: the first call fills it
    Bitboard white_men = ~Bitboard{0};
    std::uint64_t placed = 0;
};

// position_index(p, m), reusing the men's part when they are those of the
// last call with the same cache (the material must not change between calls).
std::uint64_t position_index(const Position &p, const Material &m, MenRankCache &cache);

// Number of placements of the material.
std::uint64_t slice_size(const Material &m);

// Number of pieces of at most `subslice_size` positions the slice is cut into.
std::uint64_t subslice_count(const Material &m, std::uint64_t subslice_size);

// The placement with the given index (index below slice_size(m)).
Position index_to_position(std::uint64_t index, const Material &m);

// The men of the last placement decoded, for indices met in order: runs of
// indices share their men and differ only by the kings.
struct MenPlacementCache {
    std::uint64_t men = ~std::uint64_t{0};  // the men's placement number, none at first
    std::uint64_t black_men = 0, white_men = 0;  // square sets (bit i: square index i)
};

// index_to_position(index, m), reusing the men of the last call with the
// same cache (the material must not change between calls).
Position index_to_position(std::uint64_t index, const Material &m, MenPlacementCache &cache);

inline constexpr std::uint64_t WLD_SUBSLICE_SIZE = 1ULL << 31;
inline constexpr std::uint64_t DTW_SUBSLICE_SIZE = 1ULL << 30;
