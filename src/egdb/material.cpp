/*
 * Counts men and kings per colour by masking with the shared king set, then adding four 16-bit
 * table reads for each count.
 */
#include "egdb/material.h"

#include "egdb/index_tables.h"

namespace {

int count(const IndexTables &t, Bitboard b) {
    return t.popcount16[b & 0xFFFF] + t.popcount16[(b >> 16) & 0xFFFF] + t.popcount16[(b >> 32) & 0xFFFF] +
           t.popcount16[b >> 48];
}

}  // namespace

Material count_material(const Position &p) {
    const IndexTables &t = index_tables();
    Material m;
    m.bm = count(t, p.black & ~p.kings);
    m.bk = count(t, p.black & p.kings);
    m.wm = count(t, p.white & ~p.kings);
    m.wk = count(t, p.white & p.kings);
    return m;
}
