// The inverse of position_index, for the solver: not on any probe path.

#include "egdb/index_tables.h"
#include "egdb/position_index.h"

namespace {

// Splits a combinatorial rank of k elements into its values c_1 < ... < c_k.
void unrank(const IndexTables &t, std::uint64_t rank, int k, int *c) {
    for (int i = k; i >= 1; --i) {
        int v = i - 1;
        while (t.binomial[v + 1][i] <= rank) ++v;
        rank -= t.binomial[v][i];
        c[i - 1] = v;
    }
}

// The n-th square index (from 0) not in `taken`, counting up from square 0.
int nth_free_rising(Bitboard taken, int n) {
    for (int sq = 0; sq < 50; ++sq) {
        if (taken & SQUARE_MASK[sq]) continue;
        if (n-- == 0) return sq;
    }
    return -1;
}

// The n-th square index not in `taken`, counting down from square 49.
int nth_free_falling(Bitboard taken, int n) {
    for (int sq = 49; sq >= 0; --sq) {
        if (taken & SQUARE_MASK[sq]) continue;
        if (n-- == 0) return sq;
    }
    return -1;
}

Bitboard place_rising(const IndexTables &t, std::uint64_t rank, int k, Bitboard taken) {
    int c[8];
    unrank(t, rank, k, c);
    Bitboard set = 0;
    for (int i = 0; i < k; ++i) set |= SQUARE_MASK[nth_free_rising(taken, c[i])];
    return set;
}

}  // namespace

Position index_to_position(std::uint64_t index, const Material &m) {
    const IndexTables &t = index_tables();
    const int free_men = 50 - m.bm - m.wm;
    const std::uint64_t wk_count = t.binomial[free_men - m.bk][m.wk];
    const std::uint64_t bk_count = t.binomial[free_men][m.bk];
    const std::uint64_t whitekings = index % wk_count;
    index /= wk_count;
    const std::uint64_t blackkings = index % bk_count;
    std::uint64_t men = index / bk_count;

    int r = 0;
    while (r < m.bm && t.lead[m.bm][m.wm][r] > men) ++r;
    men -= t.lead[m.bm][m.wm][r];
    const std::uint64_t back = men % t.binomial[5][r];
    men /= t.binomial[5][r];
    const std::uint64_t middle = men % t.binomial[40][m.bm - r];
    const std::uint64_t whitemen = men / t.binomial[40][m.bm - r];

    int c[8];
    Bitboard black_men = 0;
    unrank(t, back, r, c);
    for (int i = 0; i < r; ++i) black_men |= SQUARE_MASK[c[i]];
    unrank(t, middle, m.bm - r, c);
    for (int i = 0; i < m.bm - r; ++i) black_men |= SQUARE_MASK[c[i] + 5];
    Bitboard white_men = 0;
    unrank(t, whitemen, m.wm, c);
    for (int i = 0; i < m.wm; ++i) white_men |= SQUARE_MASK[nth_free_falling(black_men, c[i])];
    const Bitboard black_kings = place_rising(t, blackkings, m.bk, black_men | white_men);
    const Bitboard white_kings = place_rising(t, whitekings, m.wk, black_men | white_men | black_kings);

    Position p;
    p.black = black_men | black_kings;
    p.white = white_men | white_kings;
    p.kings = black_kings | white_kings;
    return p;
}
