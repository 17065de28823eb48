/*
 * Numbers a position within the slice of its material and counts the positions of a slice.
 * men_placement ranks the men, and with_kings scales that number by the king placements and adds
 * the kings' ranks. slice_size multiplies the same ranges, so the two must change together. The
 * material passed in has to match the position, since its counts set the ranges.
 */
#include "egdb/position_index.h"

#include <bit>

#include "egdb/index_tables.h"

namespace {

// The board must not be empty: the bit number would be 64, outside the table.
inline int pop_square(Bitboard &b, int &bit) {
    bit = std::countr_zero(b);
    b &= b - 1;
    return BIT_TO_SQUARE[bit];
}

inline Bitboard below(int bit) { return (Bitboard{1} << bit) - 1; }

// Combinatorial rank of the black men: the men on squares 1-5 and the men on 6-45.
void black_men_ranks(const IndexTables &t, Bitboard men, std::uint64_t &back, std::uint64_t &middle) {
    // Adds to the caller's totals, which must start at zero. Squares count from 0 here: men on 1
    // and 3 give C(1,1) + C(3,2) = 4.
    int i_back = 0, i_middle = 0, bit;
    while (men) {
        const int sq = pop_square(men, bit);
        if (sq < 5) back += t.binomial[sq][++i_back];
        else middle += t.binomial[sq - 5][++i_middle];
    }
}

// White men in falling order; each counts the free squares above it.
std::uint64_t white_men_rank(const IndexTables &t, Bitboard white_men, Bitboard black_men) {
    std::uint64_t rank = 0;
    int i = 0;
    while (white_men) {
        const int bit = 63 - std::countl_zero(white_men);
        white_men ^= Bitboard{1} << bit;
        // With a black man on 44 and white men on 47 and 40, the terms are C(2,1) = 2 and C(49 -
        // 40 - 1, 2) = 28, so the rank is 30.
        const int above = std::popcount(black_men & ~below(bit + 1));
        rank += t.binomial[49 - BIT_TO_SQUARE[bit] - above][++i];
    }
    return rank;
}

// Pieces in rising order, each numbered among the squares not in `taken`.
std::uint64_t rank_among_free(const IndexTables &t, Bitboard pieces, Bitboard taken) {
    std::uint64_t rank = 0;
    int i = 0, bit;
    while (pieces) {
        const int sq = pop_square(pieces, bit);
        // Taking off the occupied squares below closes the gaps: a lone king on 10 with two taken
        // squares below it ranks 8.
        rank += t.binomial[sq - std::popcount(taken & below(bit))][++i];
    }
    return rank;
}

// The men's placement number: which black men on 1-5, which on 6-45, where
// the white men are.
std::uint64_t men_placement(const IndexTables &t, Bitboard black_men, Bitboard white_men, const Material &m) {
    const int r = std::popcount(black_men & 0x1FULL);
    std::uint64_t back = 0, middle = 0;
    black_men_ranks(t, black_men, back, middle);
    const std::uint64_t whitemen = white_men_rank(t, white_men, black_men);
    // `back` varies fastest, then `middle`, then the white men. For one man each, black on 7 and
    // white on 47, this adds 40 * 2 + 2 = 82 to the lead.
    return t.lead[m.bm][m.wm][r] + t.binomial[5][r] * (t.binomial[40][m.bm - r] * whitemen + middle) + back;
}

std::uint64_t with_kings(const IndexTables &t, const Position &p, const Material &m, Bitboard men, std::uint64_t placed) {
    const std::uint64_t blackkings = rank_among_free(t, p.black & p.kings, men);
    const std::uint64_t whitekings = rank_among_free(t, p.white & p.kings, men | (p.black & p.kings));
    const int free_men = 50 - m.bm - m.wm;
    // With no men, `placed` 0 and kings on 3 (black) and 10 (white), the ranks are 3 and 9, giving
    // 3 * 49 + 9 = 156.
    return (placed * t.binomial[free_men][m.bk] + blackkings) * t.binomial[free_men - m.bk][m.wk] + whitekings;
}

}  // namespace

std::uint64_t position_index(const Position &p, const Material &m) {
    const IndexTables &t = index_tables();
    const Bitboard black_men = p.black & ~p.kings;
    const Bitboard white_men = p.white & ~p.kings;
    return with_kings(t, p, m, black_men | white_men, men_placement(t, black_men, white_men, m));
}

std::uint64_t position_index(const Position &p, const Material &m, MenRankCache &cache) {
    const IndexTables &t = index_tables();
    const Bitboard black_men = p.black & ~p.kings;
    const Bitboard white_men = p.white & ~p.kings;
    // The men's part depends on the men alone, so positions that differ only in their kings reuse
    // it.
    if (black_men != cache.black_men || white_men != cache.white_men) {
        cache.black_men = black_men;
        cache.white_men = white_men;
        cache.placed = men_placement(t, black_men, white_men, m);
    }
    return with_kings(t, p, m, black_men | white_men, cache.placed);
}

std::uint64_t slice_size(const Material &m) {
    const IndexTables &t = index_tables();
    std::uint64_t men = 0;
    // r is the number of black men on 1-5; the others take squares from the 45 open to white men.
    // One man each gives 40 * 44 + 5 * 45 = 1985.
    for (int r = 0; r <= m.bm; ++r) men += t.binomial[5][r] * t.binomial[40][m.bm - r] * t.binomial[45 - m.bm + r][m.wm];
    const int free_men = 50 - m.bm - m.wm;
    return men * t.binomial[free_men][m.bk] * t.binomial[free_men - m.bk][m.wk];
}

std::uint64_t subslice_count(const Material &m, std::uint64_t subslice_size) {
    const std::uint64_t n = slice_size(m);
    if (n <= subslice_size) return 1;
    return (n + subslice_size - 1) / subslice_size;
}
