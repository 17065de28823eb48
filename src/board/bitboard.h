#pragma once
// The 50 playable squares mapped onto a 64-bit word, and the bit utilities
// every part of the program shares.
//
// Squares 1..50 use bits (n-1) + (n-1)/10: two board rows take eleven bits,
// five per row plus one "ghost" bit that is no square (bits 10, 21, 32, 43).

#include <array>
#include <bit>
#include <cstdint>

using Bitboard = std::uint64_t;

enum Colour : int { BLACK = 0, WHITE = 1 };

// The other side.
constexpr Colour opponent(Colour side) { return static_cast<Colour>(side ^ 1); }

inline constexpr Bitboard GHOST_BITS = (1ULL << 10) | (1ULL << 21) | (1ULL << 32) | (1ULL << 43);
inline constexpr Bitboard BOARD_MASK = 0x003FF7FEFFDFFBFFULL;  // the 50 square bits

// Sources masked before a shift so that no bit wraps from one edge to the other.
inline constexpr Bitboard STEP6_SOURCE_MASK = 0x0000FFDFFBFF7FEFULL;
inline constexpr Bitboard STEP5_SOURCE_MASK = 0x0001FFBFF7FEFFDFULL;

inline constexpr Bitboard WHITE_CROWN_ROW = 0x1FULL;                    // squares 1-5
inline constexpr Bitboard BLACK_CROWN_ROW = 0x003E000000000000ULL;      // squares 46-50

inline constexpr int square_to_bit(int index) { return index + index / 10; }  // index 0..49

struct DiagonalRay {
    int count;
    Bitboard squares[9];  // SQUARE_MASK values, nearest first
};

namespace board_detail {
constexpr std::array<Bitboard, 50> make_square_mask() {
    std::array<Bitboard, 50> t{};
    for (int i = 0; i < 50; ++i) t[i] = 1ULL << square_to_bit(i);
    return t;
}
constexpr std::array<int, 54> make_bit_to_square() {
    std::array<int, 54> t{};
    for (int i = 0; i < 50; ++i) t[square_to_bit(i)] = i;
    return t;
}
constexpr std::array<std::array<DiagonalRay, 4>, 54> make_rays() {
    std::array<std::array<DiagonalRay, 4>, 54> t{};
    const int dc[4] = {1, -1, 1, -1};
    const int dr[4] = {1, 1, -1, -1};
    for (int i = 0; i < 50; ++i) {
        const int r = i / 5;
        const int c = (r % 2 == 0) ? 2 * (i % 5) + 1 : 2 * (i % 5);
        for (int d = 0; d < 4; ++d) {
            DiagonalRay ray{};
            int rr = r + dr[d], cc = c + dc[d];
            while (rr >= 0 && rr <= 9 && cc >= 0 && cc <= 9) {
                const int idx = rr * 5 + cc / 2;
                ray.squares[ray.count++] = 1ULL << square_to_bit(idx);
                rr += dr[d];
                cc += dc[d];
            }
            t[square_to_bit(i)][d] = ray;
        }
    }
    return t;
}
}  // namespace board_detail

// Bit of square index 0..49.
inline constexpr std::array<Bitboard, 50> SQUARE_MASK = board_detail::make_square_mask();
// Square index 0..49 of bit 0..53; 0 for ghost bits.
inline constexpr std::array<int, 54> BIT_TO_SQUARE = board_detail::make_bit_to_square();
// Rays by bit of the square and direction: (col+1,row+1), (col-1,row+1), (col+1,row-1), (col-1,row-1).
inline constexpr std::array<std::array<DiagonalRay, 4>, 54> DIAGONAL_RAYS = board_detail::make_rays();

// Index of the lowest set bit; 0 for an empty set.
inline int lowest_bit(Bitboard b) { return b ? std::countr_zero(b) : 0; }
// Index of the highest set bit; 0 for an empty set.
inline int highest_bit(Bitboard b) { return b ? 63 - std::countl_zero(b) : 0; }
inline int bit_count(Bitboard b) { return std::popcount(b); }

// Square number 1..50 <-> bit.
inline Bitboard square_number_bit(int number) { return SQUARE_MASK[number - 1]; }
inline int bit_square_number(int bit) { return BIT_TO_SQUARE[bit] + 1; }
