/*
 * Decides which database files are worth holding in memory and in which order to consider them.
 * autoload_threshold turns the memory budget into a size limit, and autoload_order lists indexes
 * into `files`, small piece counts first and then the files found through the slice table.
 */
#include "egdb/autoload_plan.h"

#include <algorithm>

#include "egdb/egdb_driver.h"

int autoload_threshold(long long total_mb, long long free_mb) {
    if (total_mb - free_mb < 20) return static_cast<int>(total_mb + 1);
    if (free_mb < 15) return 2;
    const float f = static_cast<float>(free_mb);
    // The share grows from 18 to 35 percent: 500 MB free gives 500 * (0.18 + 0.085), cut to 132.
    // At 1000 MB it meets the flat share below.
    if (free_mb <= 1000) return static_cast<int>(f * (0.18f + 0.17f * f / 1000.0f));
    return static_cast<int>(f * 0.35f);
}

int always_loaded_below(int kind) { return kind == EGDB_WLD_IDX1 ? 6 : 5; }

namespace {

// The file of a material's first subslice, black to move first.
int file_of_material(const SliceTable &slices, const Material &m, bool black_only) {
    for (int side : {BLACK, WHITE}) {
        if (side == WHITE && black_only) break;
        const std::vector<Subdb> &slice = slices[slice_table_index(m, side)];
        for (const Subdb &s : slice)
            if (s.present) return s.file;
        // A slice without any present part ends the search; White is tried only when Black's slice
        // is empty.
        if (!slice.empty()) return -1;
    }
    return -1;
}

}  // namespace

std::vector<int> autoload_order(int kind, const std::vector<DbFile> &files, const SliceTable &slices,
                                int max_pieces) {
    const int below = always_loaded_below(kind);
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(files.size()); ++i)
        if (files[i].pieces < below) order.push_back(i);
    for (int k = 0; k <= max_pieces; ++k) {
        for (int n = below; n <= max_pieces; ++n) {
            for (int bk = 0; bk <= k; ++bk) {
                for (int bm = 0; bm <= n - k; ++bm) {
                    const Material m{bm, bk, n - k - bm, k - bk};
                    if (m.wm < 0 || m.wk < 0) continue;
                    const int b = black_pieces(m), w = white_pieces(m);
                    // Keeps the stronger side as Black: 3 against 2 passes, 2 against 3 does not,
                    // and equal counts need at least as many black kings as white ones.
                    if (b == 0 || w == 0 || b > 5 || b < w || (b == w && m.bk < m.wk)) continue;
                    const int f = file_of_material(slices, m, kind != EGDB_WLD_IDX1);
                    // A file reached again through another material keeps its first place in the
                    // order.
                    if (f >= 0 && files[f].present && std::find(order.begin(), order.end(), f) == order.end())
                        order.push_back(f);
                }
            }
        }
    }
    return order;
}
