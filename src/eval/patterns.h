#pragma once
// Pattern indices: the arrangement of men on a 12-square region (two columns
// by six rows) read as a balanced ternary number, +1 for an own man, -1 for an
// opponent man, 0 for empty squares and kings.
//
// Black's region r covers squares 1-30, columns r and r+1 of the five
// squares of each row; White's region r is its 180-degree rotation. The sum
// over a subset of a region's men is found by a multiply-shift hash of the
// masked board word, after shifting that region onto region 0's bits.

#include <array>
#include <cstdint>

#include "board/bitboard.h"

inline constexpr int PATTERN_REGIONS = 4;
inline constexpr int REGION_SQUARES = 12;
inline constexpr std::uint32_t REGION0_MASK = 0x18C31863u;  // squares 1,2,6,7,...,26,27
inline constexpr std::uint32_t REGION_HASH_MULTIPLIER = 0x0C100804u;
inline constexpr int REGION_HASH_SHIFT = 19;
inline constexpr int REGION_SLOTS = 1 << (32 - REGION_HASH_SHIFT);  // 8,192
// Pattern indices come from the multiply-shift hash, never from a
// bit-extraction instruction (shown in the start-up report).
inline constexpr bool PATTERN_USES_BIT_EXTRACT = false;

inline constexpr int region_slot(std::uint32_t word) {
    return static_cast<int>(((word & REGION0_MASK) * REGION_HASH_MULTIPLIER) >> REGION_HASH_SHIFT);
}

struct RegionTables {
    // Black's view: the k-th square of the region is digit 3^(11-k).
    std::array<std::int32_t, REGION_SLOTS> black_view;
    // Rotated view: after the shift the k-th rotated square sits on region 0's
    // square 11-k, so region 0's square j is digit 3^j.
    std::array<std::int32_t, REGION_SLOTS> white_view;
};

namespace pattern_detail {

// Bits of region 0's squares in index order.
inline constexpr std::array<int, REGION_SQUARES> REGION0_BITS = {0, 1, 5, 6, 11, 12, 16, 17, 22, 23, 27, 28};

constexpr RegionTables make_region_tables() {
    std::array<std::int32_t, REGION_SQUARES + 1> power{};
    power[0] = 1;
    for (int k = 1; k <= REGION_SQUARES; ++k) power[k] = power[k - 1] * 3;
    RegionTables t{};
    std::array<bool, REGION_SLOTS> used{};
    for (int subset = 0; subset < (1 << REGION_SQUARES); ++subset) {
        std::uint32_t word = 0;
        std::int32_t black_sum = 0, white_sum = 0;
        for (int k = 0; k < REGION_SQUARES; ++k) {
            if (!(subset >> k & 1)) continue;
            word |= 1u << REGION0_BITS[k];
            black_sum += power[REGION_SQUARES - 1 - k];
            white_sum += power[k];
        }
        const int slot = region_slot(word);
        if (used[slot]) throw "two subsets of region 0 share a hash slot";
        used[slot] = true;
        t.black_view[slot] = black_sum;
        t.white_view[slot] = white_sum;
    }
    return t;
}

}  // namespace pattern_detail

inline constexpr RegionTables REGION_TABLES = pattern_detail::make_region_tables();

// Black's index of region r: own and opponent men, both as bitboards.
inline int black_pattern_index(int region, Bitboard own_men, Bitboard other_men) {
    const auto own = static_cast<std::uint32_t>(own_men >> region);
    const auto other = static_cast<std::uint32_t>(other_men >> region);
    return REGION_TABLES.black_view[region_slot(own)] - REGION_TABLES.black_view[region_slot(other)];
}

// White's index of region r (the region rotated by 180 degrees).
inline int white_pattern_index(int region, Bitboard own_men, Bitboard other_men) {
    const int shift = 25 - region;
    const auto own = static_cast<std::uint32_t>(own_men >> shift);
    const auto other = static_cast<std::uint32_t>(other_men >> shift);
    return REGION_TABLES.white_view[region_slot(own)] - REGION_TABLES.white_view[region_slot(other)];
}

// Index for `side` (BLACK or WHITE) of region 0..3, from the men of both sides.
int pattern_index(int side, int region, Bitboard black_men, Bitboard white_men);

// Decodes about 100 evenly spaced indices of every region into positions and
// encodes them again from both views. Prints the first mismatch on standard
// output; returns false when there was one.
bool region_tables_self_check();
