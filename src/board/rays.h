#pragma once
// Whole-ray masks for king moves and captures.

#include "board/bitboard.h"

namespace board_detail {
constexpr std::array<std::array<Bitboard, 4>, 54> make_ray_masks() {
    std::array<std::array<Bitboard, 4>, 54> t{};
    for (int b = 0; b < 54; ++b)
        for (int d = 0; d < 4; ++d)
            for (int k = 0; k < DIAGONAL_RAYS[b][d].count; ++k) t[b][d] |= DIAGONAL_RAYS[b][d].squares[k];
    return t;
}
}  // namespace board_detail

// Every square along direction d (0: +6, 1: +5, 2: -5, 3: -6) from the square at bit b.
inline constexpr std::array<std::array<Bitboard, 4>, 54> RAY_MASK = board_detail::make_ray_masks();

// The nearest square of `occupied` met from the one-bit set `from` along
// direction d, as a one-bit set; 0 when the ray meets nothing.
inline Bitboard first_blocker(Bitboard from, int d, Bitboard occupied) {
    const Bitboard hits = RAY_MASK[std::countr_zero(from)][d] & occupied;
    if (!hits) return 0;
    return d < 2 ? hits & (~hits + 1) : Bitboard{1} << (63 - std::countl_zero(hits));
}
