#pragma once
// The material of a position: men and kings of each colour.

#include "board/position.h"

struct Material {
    int bm = 0;  // black men
    int bk = 0;  // black kings
    int wm = 0;  // white men
    int wk = 0;  // white kings

    friend bool operator==(const Material &, const Material &) = default;
};

inline int black_pieces(const Material &m) { return m.bm + m.bk; }
inline int white_pieces(const Material &m) { return m.wm + m.wk; }
inline int total_pieces(const Material &m) { return m.bm + m.bk + m.wm + m.wk; }

// Counts the pieces with the 16-bit population-count table.
Material count_material(const Position &p);

// Entry of a slice in the 6 x 6 x 6 x 6 x 2 slice table.
inline constexpr int SLICE_TABLE_SIZE = 6 * 6 * 6 * 6 * 2;
inline int slice_table_index(const Material &m, int side) {
    return (((m.bm * 6 + m.bk) * 6 + m.wm) * 6 + m.wk) * 2 + side;
}
