#include "egdb/index_tables.h"

namespace {

void fill_binomials(IndexTables &t) {
    for (int n = 0; n <= 50; ++n) {
        t.binomial[n][0] = 1;
        for (int k = 1; k <= 8; ++k) t.binomial[n][k] = n == 0 ? 0 : t.binomial[n - 1][k - 1] + t.binomial[n - 1][k];
    }
}

// Man placements with r black men on squares 1-5, the rest of the black men
// on 6-45 and the white men on the free squares of 6-50.
std::uint64_t man_placements(const IndexTables &t, int bm, int wm, int r) {
    return t.binomial[5][r] * t.binomial[40][bm - r] * t.binomial[45 - bm + r][wm];
}

void fill_lead(IndexTables &t) {
    for (int bm = 0; bm < 6; ++bm)
        for (int wm = 0; wm < 6; ++wm)
            for (int r = 0; r < 6; ++r) {
                std::uint64_t sum = 0;
                for (int rr = r + 1; rr <= bm; ++rr) sum += man_placements(t, bm, wm, rr);
                t.lead[bm][wm][r] = sum;
            }
}

IndexTables *build() {
    auto *t = new IndexTables;
    fill_binomials(*t);
    fill_lead(*t);
    for (int i = 0; i < (1 << 16); ++i) t->popcount16[i] = static_cast<std::uint16_t>(__builtin_popcount(i));
    return t;
}

}  // namespace

const IndexTables &index_tables() {
    static const IndexTables *tables = build();
    return *tables;
}
