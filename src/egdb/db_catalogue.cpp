/*
 * Derives database file names from a kind's row in one constant table. Small piece counts give a
 * single name such as db4, larger ones a name per split of the material, and detection_file_name
 * picks one file to stand for a whole count.
 */
#include "egdb/db_catalogue.h"

#include <algorithm>
#include <cstdio>

namespace {

// Indexed by kind code, so the order is fixed and row 2 must stay as a placeholder.
const KindFiles KINDS[] = {
    {".idx", ".cpr", 9, 4},            // 0 WldPartials
    {".idx_mtc", ".cpr_mtc", 8, 4},    // 1 Mtc
    {nullptr, nullptr, 0, 0},          // 2 no driver
    {".idx", ".cpr", 8, 4},            // 3 WldVmap
    {".idx1", ".cpr1", 9, 5},          // 4 WldIdx1
    {".idx_dtw", ".cpr_dtw", 7, 5},    // 5 Dtw
};

void add_material_names(int n, std::vector<DbFileName> &out) {
    for (int b = 1; b <= n - 1; ++b) {
        const int w = n - b;
        // For 6 pieces this leaves b = 3, 4 and 5 with w = 3, 2 and 1.
        if (b < w || b > 5) continue;
        for (int a = 0; a <= b; ++a) {
            for (int c = 0; c <= w; ++c) {
                // With equal sides, swapping them gives the same material, so one of the two names
                // is dropped: db6-2130 is kept, db6-3021 is not.
                if (b == w && c > a) continue;
                char name[24];
                std::snprintf(name, sizeof name, "db%d-%d%d%d%d", n, b - a, a, w - c, c);
                out.push_back({name, n, b});
            }
        }
    }
}

}  // namespace

const KindFiles *kind_files(int kind) {
    if (kind < 0 || kind > 5 || kind == 2) return nullptr;
    return &KINDS[kind];
}

bool is_wld_kind(int kind) { return kind == 0 || kind == 2 || kind == 3 || kind == 4; }

std::vector<DbFileName> file_table_names(int kind, int max_pieces) {
    std::vector<DbFileName> out;
    const KindFiles *k = kind_files(kind);
    if (!k) return out;
    const int top = std::min(k->max_total, max_pieces);
    for (int n = 2; n <= k->max_total; ++n) {
        if (n <= k->one_file_max) {
            out.push_back({"db" + std::to_string(n), n, std::min(n - 1, 5)});
        } else if (n <= top) {
            add_material_names(n, out);
        }
    }
    return out;
}

std::string detection_file_name(int pieces, int one_file_max, const std::string &index_suffix) {
    if (pieces <= one_file_max) return "db" + std::to_string(pieces) + index_suffix;
    // An odd count gives its extra piece to the first side: 7 becomes db7-4030.
    const int black = (pieces + 1) / 2;
    return "db" + std::to_string(pieces) + "-" + std::to_string(black) + "0" + std::to_string(pieces - black) + "0" +
           index_suffix;
}

std::string directory_prefix(const std::string &directory) {
    // Empty stays empty, since a lone "/" would point at the root directory instead of the working
    // one.
    if (directory.empty() || directory.back() == '/') return directory;
    return directory + "/";
}
