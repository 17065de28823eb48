/*
 * Builds earlier positions by moving one of the mover's pieces backwards to an empty square, men
 * by a single step and kings along their diagonals. Each result is appended to the list as a full
 * copy of the position.
 */
#include "egdbsolve/unmoves.h"

#include "board/rays.h"

namespace {

inline Bitboard shift(Bitboard b, int step) { return step > 0 ? b << step : b >> -step; }

// Here `from` is the square the piece stands on now and `to` the one it came from; the
// exclusive-or clears one and sets the other, so they must differ.
void add(MoveList &list, const Position &p, int mover, Bitboard from, Bitboard to, bool king) {
    Position &q = list.moves[list.count++];
    q = p;
    colour_set(q, mover) ^= from | to;
    if (king) q.kings ^= from | to;
}

// A man now on `to` came one step back along the direction it moves in.
void men_unsteps(const Position &p, int mover, Bitboard empty, MoveList &list) {
    const Bitboard men = colour_set(p, mover) & ~p.kings;
    const int steps[2] = {mover == BLACK ? 5 : -5, mover == BLACK ? 6 : -6};
    for (int step : steps) {
        Bitboard origins = shift(men, -step) & empty;
        while (origins) {
            const Bitboard from = origins & (~origins + 1);
            origins ^= from;
            add(list, p, mover, shift(from, step), from, false);
        }
    }
}

// A king now on `at` slid there over empty squares from any of them.
void king_unslides(const Position &p, int mover, Bitboard empty, MoveList &list) {
    Bitboard kings = colour_set(p, mover) & p.kings;
    while (kings) {
        const Bitboard at = kings & (~kings + 1);
        kings ^= at;
        const int bit = std::countr_zero(at);
        for (int d = 0; d < 4; ++d) {
            const DiagonalRay &ray = DIAGONAL_RAYS[bit][d];
            // The first square that is not empty ends the ray, since the king could not have slid
            // across it.
            for (int k = 0; k < ray.count && (ray.squares[k] & empty); ++k) add(list, p, mover, at, ray.squares[k], true);
        }
    }
}

}  // namespace

int generate_quiet_unmoves(const Position &p, int mover, MoveList &list) {
    list.count = 0;
    const Bitboard empty = empty_squares(p);
    men_unsteps(p, mover, empty, list);
    king_unslides(p, mover, empty, list);
    return list.count;
}
