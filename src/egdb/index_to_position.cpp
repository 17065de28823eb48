// The inverse of position_index, for the solver: not on any probe path.
// Squares are handled as a 50-bit set of square indices while decoding.

#include <bit>

#include "egdb/index_tables.h"
#include "egdb/position_index.h"

namespace {

using SquareSet = std::uint64_t;  // bit i: square index i

// Splits a combinatorial rank of k elements into its values c_1 < ... < c_k.
void unrank(const IndexTables &t, std::uint64_t rank, int k, int *c) {
    for (int i = k; i >= 2; --i) {
        int lo = i - 1, hi = i == k ? 50 : c[i];  // C(lo, i) <= rank < C(hi, i); c_i < c_(i+1)
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            if (t.binomial[mid][i] <= rank) lo = mid;
            else hi = mid;
        }
        rank -= t.binomial[lo][i];
        c[i - 1] = lo;
    }
    if (k >= 1) c[0] = static_cast<int>(rank);  // C(v, 1) = v
}

// The n-th square (from 0) not in `taken`, counting up from square 0.
int nth_free_rising(SquareSet taken, int n) {
    int sq = n;
    for (; taken; taken &= taken - 1) {
        if (std::countr_zero(taken) > sq) break;
        ++sq;
    }
    return sq;
}

// The n-th square not in `taken`, counting down from square 49.
int nth_free_falling(SquareSet taken, int n) {
    int sq = 49 - n;
    while (taken) {
        const int high = 63 - std::countl_zero(taken);
        if (high < sq) break;
        --sq;
        taken ^= SquareSet{1} << high;
    }
    return sq;
}

SquareSet place_rising(const IndexTables &t, std::uint64_t rank, int k, SquareSet taken) {
    int c[8];
    unrank(t, rank, k, c);
    SquareSet set = 0;
    for (int i = 0; i < k; ++i) set |= SquareSet{1} << nth_free_rising(taken, c[i]);
    return set;
}

Bitboard to_bitboard(SquareSet squares) {
    Bitboard b = 0;
    for (; squares; squares &= squares - 1) b |= SQUARE_MASK[std::countr_zero(squares)];
    return b;
}

// The men of placement number `men` as square sets.
void place_men(const IndexTables &t, std::uint64_t men, const Material &m, SquareSet &black_men, SquareSet &white_men) {
    int r = 0;
    while (r < m.bm && t.lead[m.bm][m.wm][r] > men) ++r;
    men -= t.lead[m.bm][m.wm][r];
    const std::uint64_t back = men % t.binomial[5][r];
    men /= t.binomial[5][r];
    const std::uint64_t middle = men % t.binomial[40][m.bm - r];
    const std::uint64_t whitemen = men / t.binomial[40][m.bm - r];

    int c[8];
    black_men = 0;
    unrank(t, back, r, c);
    for (int i = 0; i < r; ++i) black_men |= SquareSet{1} << c[i];
    unrank(t, middle, m.bm - r, c);
    for (int i = 0; i < m.bm - r; ++i) black_men |= SquareSet{1} << (c[i] + 5);
    white_men = 0;
    unrank(t, whitemen, m.wm, c);
    for (int i = 0; i < m.wm; ++i) white_men |= SquareSet{1} << nth_free_falling(black_men, c[i]);
}

Position decode(const IndexTables &t, std::uint64_t index, const Material &m, MenPlacementCache &cache) {
    const int free_men = 50 - m.bm - m.wm;
    const std::uint64_t wk_count = t.binomial[free_men - m.bk][m.wk];
    const std::uint64_t bk_count = t.binomial[free_men][m.bk];
    const std::uint64_t whitekings = index % wk_count;
    index /= wk_count;
    const std::uint64_t blackkings = index % bk_count;
    const std::uint64_t men = index / bk_count;
    if (men != cache.men) {
        cache.men = men;
        place_men(t, men, m, cache.black_men, cache.white_men);
    }
    const SquareSet black_men = cache.black_men, white_men = cache.white_men;
    const SquareSet black_kings = place_rising(t, blackkings, m.bk, black_men | white_men);
    const SquareSet white_kings = place_rising(t, whitekings, m.wk, black_men | white_men | black_kings);

    Position p;
    p.black = to_bitboard(black_men | black_kings);
    p.white = to_bitboard(white_men | white_kings);
    p.kings = to_bitboard(black_kings | white_kings);
    return p;
}

}  // namespace

Position index_to_position(std::uint64_t index, const Material &m) {
    MenPlacementCache none;
    return decode(index_tables(), index, m, none);
}

Position index_to_position(std::uint64_t index, const Material &m, MenPlacementCache &cache) {
    return decode(index_tables(), index, m, cache);
}
