/*
 * Lists materials by nested loops whose order fixes the file layout, then groups their slices into
 * files. Changing a loop changes which slices share a file or the order in which they are written.
 */
#include "egdbwrite/set_layout.h"

#include <cstdio>

std::vector<Material> file_order_materials(int n) {
    std::vector<Material> out;
    for (int b = 1; b <= n - 1; ++b) {
        // For six pieces this leaves 3, 4 and 5 black pieces.
        if (b < n - b || b > 5) continue;
        for (int a = 0; a <= b; ++a)
            for (int c = 0; c <= n - b; ++c) {
                // With equal piece numbers, the skipped material is the same one with colours
                // exchanged. Two pieces thus give three materials, not four.
                if (b == n - b && c > a) continue;
                out.push_back(Material{b - a, a, n - b - c, c});
            }
    }
    return out;
}

namespace {

void add_slices(const Material &m, std::vector<SliceId> &slices) {
    for (int side : sides_of(m)) slices.push_back(SliceId{m, side});
}

}  // namespace

std::vector<SetFile> set_files(int pieces) {
    std::vector<SetFile> out;
    for (int n = 2; n <= pieces; ++n) {
        if (n <= LARGEST_ONE_FILE_COUNT) {
            SetFile f{"db" + std::to_string(n), n, {}};
            for (const Material &m : file_order_materials(n)) add_slices(m, f.slices);
            out.push_back(f);
            continue;
        }
        for (const Material &m : file_order_materials(n)) {
            char name[32];
            std::snprintf(name, sizeof name, "db%d-%d%d%d%d", n, m.bm, m.bk, m.wm, m.wk);
            SetFile f{name, n, {}};
            add_slices(m, f.slices);
            out.push_back(f);
        }
    }
    return out;
}
