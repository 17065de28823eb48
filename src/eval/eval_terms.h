#pragma once
// The ingredients of the static score, all from Black's point of view:
// the game phase, both sides' pattern indices and the five single terms.
// Every count is a population count of a masked men bitboard.

#include <array>

#include "board/position.h"
#include "eval/patterns.h"

inline constexpr int TERM_COUNT = 5;  // in the order of WeightTerm
inline constexpr const char *TERM_NAMES[TERM_COUNT] = {"balance", "tempo", "men", "kings", "has-kings"};

struct EvalTerms {
    int phase;  // 80 with every man at home, down to 0
    int black_index[PATTERN_REGIONS];
    int white_index[PATTERN_REGIONS];
    int term[TERM_COUNT];  // balance, tempo, men, kings, has kings
};

namespace eval_detail {

// Squares first..last (numbers 1..50).
constexpr Bitboard squares(int first, int last) {
    Bitboard b = 0;
    for (int n = first; n <= last; ++n) b |= 1ULL << square_to_bit(n - 1);
    return b;
}

// Squares whose row (0 for squares 1-5 ... 9 for 46-50) or column (0 at
// White's left ... 9) has bit `j` set.
constexpr Bitboard row_bit_squares(int j) {
    Bitboard b = 0;
    for (int i = 0; i < 50; ++i)
        if ((i / 5) >> j & 1) b |= 1ULL << square_to_bit(i);
    return b;
}
constexpr Bitboard column_bit_squares(int j) {
    Bitboard b = 0;
    for (int i = 0; i < 50; ++i) {
        const int row = i / 5;
        const int column = row % 2 == 0 ? 2 * (i % 5) + 1 : 2 * (i % 5);
        if (column >> j & 1) b |= 1ULL << square_to_bit(i);
    }
    return b;
}

inline constexpr Bitboard SQUARES_1_20 = squares(1, 20);
inline constexpr Bitboard SQUARES_1_45 = squares(1, 45);
inline constexpr Bitboard SQUARES_31_50 = squares(31, 50);
inline constexpr Bitboard SQUARES_6_50 = squares(6, 50);
inline constexpr std::array<Bitboard, 4> ROW_BITS = {row_bit_squares(0), row_bit_squares(1), row_bit_squares(2),
                                                     row_bit_squares(3)};
inline constexpr std::array<Bitboard, 4> COLUMN_BITS = {column_bit_squares(0), column_bit_squares(1),
                                                        column_bit_squares(2), column_bit_squares(3)};

// Sum over the men of their row counted from the top (square 1's row).
inline int row_sum(Bitboard men) {
    return bit_count(men & ROW_BITS[0]) + 2 * bit_count(men & ROW_BITS[1]) + 4 * bit_count(men & ROW_BITS[2]) +
           8 * bit_count(men & ROW_BITS[3]);
}
inline int column_sum(Bitboard men) {
    return bit_count(men & COLUMN_BITS[0]) + 2 * bit_count(men & COLUMN_BITS[1]) +
           4 * bit_count(men & COLUMN_BITS[2]) + 8 * bit_count(men & COLUMN_BITS[3]);
}
inline int absolute(int v) { return v < 0 ? -v : v; }

}  // namespace eval_detail

// Sum of the men's rows counted from the side's own back row: for Black
// squares 1-5 count 0 ... 41-45 count 8; for White 46-50 count 0 ... 6-10 count 8.
inline int advancement(int side, Bitboard men) {
    const int from_top = eval_detail::row_sum(men);
    return side == BLACK ? from_top : 9 * bit_count(men) - from_top;
}

inline void compute_eval_terms(const Position &p, EvalTerms &t) {
    using namespace eval_detail;
    const Bitboard bm = p.black & ~p.kings, wm = p.white & ~p.kings;
    const int black_men = bit_count(bm), white_men = bit_count(wm);
    const int black_kings = bit_count(p.black & p.kings), white_kings = bit_count(p.white & p.kings);
    t.phase = bit_count(bm & SQUARES_1_20) + bit_count(bm & SQUARES_1_45) + bit_count(wm & SQUARES_31_50) +
              bit_count(wm & SQUARES_6_50);
    for (int r = 0; r < PATTERN_REGIONS; ++r) {
        t.black_index[r] = black_pattern_index(r, bm, wm);
        t.white_index[r] = white_pattern_index(r, wm, bm);
    }
    const int black_balance = 2 * column_sum(bm) - 9 * black_men;
    const int white_balance = 2 * column_sum(wm) - 9 * white_men;
    t.term[0] = absolute(white_balance) - absolute(black_balance);
    t.term[1] = advancement(BLACK, bm) - advancement(WHITE, wm);
    t.term[2] = black_men - white_men;
    t.term[3] = (black_kings > 1 ? black_kings - 1 : 0) - (white_kings > 1 ? white_kings - 1 : 0);
    t.term[4] = (black_kings > 0 ? 1 : 0) - (white_kings > 0 ? 1 : 0);
}
