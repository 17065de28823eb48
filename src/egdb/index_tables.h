#pragma once
// Tables behind the position index, built once on first use.

#include <cstdint>

struct IndexTables {
    std::uint64_t binomial[51][9];       // C(n, k), n 0..50, k 0..8
    std::uint64_t lead[6][6][6];         // [bm][wm][r]: man placements with more than r black men on 1-5
    std::uint16_t popcount16[1 << 16];
};

const IndexTables &index_tables();

inline std::uint64_t binomial(int n, int k) { return index_tables().binomial[n][k]; }
