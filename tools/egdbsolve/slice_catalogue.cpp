/*
 * Lists materials in an order fit for solving and names their slices. Two materials that differ
 * only by a swap of colours count as one, so each is kept in a normal form, and successors are
 * brought to that form before duplicates are dropped.
 */
#include "egdbsolve/slice_catalogue.h"

#include <algorithm>

namespace {

// Black has more pieces, or as many and no fewer kings: 0110 is normal, 1001 is not.
bool is_normal(const Material &m) {
    const int b = black_pieces(m), w = white_pieces(m);
    return b > w || (b == w && m.bk >= m.wk);
}

Material normalised(const Material &m) {
    return is_normal(m) ? m : Material{m.wm, m.wk, m.bm, m.bk};
}

void add_unique(std::vector<Material> &list, const Material &m) {
    if (std::find(list.begin(), list.end(), m) == list.end()) list.push_back(m);
}

// Successors of a move by black: black may crown one man, white loses any
// of its pieces (a capture) or none (a plain move).
void black_moves(const Material &m, bool black_first, std::vector<Material> &out) {
    for (int crown = 0; crown <= (m.bm > 0 ? 1 : 0); ++crown)
        for (int men = 0; men <= m.wm; ++men)
            for (int kings = 0; kings <= m.wk; ++kings) {
                Material next{m.bm - crown, m.bk + crown, m.wm - men, m.wk - kings};
                // For white's moves the caller passes the colours swapped; this swaps them back.
                if (!black_first) next = Material{next.wm, next.wk, next.bm, next.bk};
                // A side left without pieces has no slice: materials_with gives both sides at
                // least one.
                if (white_pieces(next) == 0 || black_pieces(next) == 0) continue;
                add_unique(out, normalised(next));
            }
}

}  // namespace

std::vector<Material> materials_with(int pieces) {
    std::vector<Material> out;
    for (int b = 1; b <= 5; ++b) {
        const int w = pieces - b;
        if (w < 1 || w > 5 || w > b) continue;
        for (int bk = 0; bk <= b; ++bk)
            for (int wk = 0; wk <= w; ++wk) {
                const Material m{b - bk, bk, w - wk, wk};
                if (is_normal(m)) out.push_back(m);
            }
    }
    // Fewer men first: a crowning keeps the piece count but lowers the men, and a capture lowers
    // the pieces, so in materials_up_to a successor stands before the materials that lead to it.
    std::stable_sort(out.begin(), out.end(),
                     [](const Material &a, const Material &b) { return a.bm + a.wm < b.bm + b.wm; });
    return out;
}

std::vector<Material> materials_up_to(int pieces) {
    std::vector<Material> out;
    for (int n = 2; n <= pieces; ++n) {
        const std::vector<Material> some = materials_with(n);
        out.insert(out.end(), some.begin(), some.end());
    }
    return out;
}

std::vector<int> sides_of(const Material &m) {
    // With equal forces, swapping the colours turns white to move into black to move in the same
    // material.
    if (m.bm == m.wm && m.bk == m.wk) return {0};
    return {0, 1};
}

std::string material_name(const Material &m) {
    return std::to_string(m.bm) + std::to_string(m.bk) + std::to_string(m.wm) + std::to_string(m.wk);
}

std::string raw_file_name(const SliceId &s) { return material_name(s.material) + (s.side == 0 ? "b" : "w") + ".raw"; }

std::vector<Material> successor_materials(const Material &m) {
    std::vector<Material> out;
    black_moves(m, true, out);
    black_moves(Material{m.wm, m.wk, m.bm, m.bk}, false, out);
    // Plain moves give m itself, which is found here only when m is in normal form. For 1010 this
    // leaves 0110 alone.
    out.erase(std::remove(out.begin(), out.end(), m), out.end());
    return out;
}
