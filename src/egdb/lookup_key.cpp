/*
 * Maps a position to its place in a database: count the material, swap colours where the normal
 * form asks for it, then index the result. The key is written only once the piece counts have
 * passed.
 */
#include "egdb/lookup_key.h"

#include "egdb/position_index.h"
#include "egdb/reverse_colours.h"

namespace {

bool needs_reversal(const Material &m, int side) {
    const int b = black_pieces(m), w = white_pieces(m);
    // One black piece against two white ones is reversed whoever is to move; the side decides only
    // when men and kings are equal.
    if (b != w) return b < w;
    if (m.bk != m.wk) return m.bk < m.wk;
    return side == WHITE;
}

}  // namespace

NormalForm normal_form(const Position &p, int side, const Material &m) {
    NormalForm n;
    if (!needs_reversal(m, side)) {
        n.position = p;
        n.side = side;
        n.material = m;
        return n;
    }
    n.position = reverse_colours(p);
    n.side = side ^ 1;
    n.material = Material{m.wm, m.wk, m.bm, m.bk};
    n.reversed = true;
    return n;
}

LookupStatus prepare_lookup(const Position &p, int side, int max_total, std::uint64_t subslice_size, LookupKey &key) {
    const Material m = count_material(p);
    const int b = black_pieces(m), w = white_pieces(m);
    if (b == 0 || w == 0) return LOOKUP_NO_PIECES;
    if (b + w > max_total || b > 5 || w > 5) return LOOKUP_OUT_OF_RANGE;
    key.normal = normal_form(p, side, m);
    key.slice = slice_table_index(key.normal.material, key.normal.side);
    key.index = position_index(key.normal.position, key.normal.material);
    // With subslices of 10 positions, index 25 falls in subslice 2 at offset 5.
    key.subslice = key.index / subslice_size;
    key.offset = key.index % subslice_size;
    return LOOKUP_IN_RANGE;
}
