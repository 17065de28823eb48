/*
 * Turns moves into text and answers questions about a capture's path, by comparing piece sets
 * before and after. The short text needs just the two positions, except for a capture that ends on
 * its starting square. The full notation generates the legal moves to see whether origin and
 * destination single out one of them. The path queries read the generator's descriptions and give
 * false for a list of non-captures.
 */
#include "board/move_text.h"

#include <cstdio>

#include "board/movegen.h"
#include "board/rays.h"

namespace {

int number_of(Bitboard one_bit) { return BIT_TO_SQUARE[lowest_bit(one_bit)] + 1; }

// Direction index (0: +6, 1: +5, 2: -5, 3: -6) of the diagonal from bit a to bit b.
int direction_between(int bit_a, int bit_b) {
    const Bitboard target = Bitboard{1} << bit_b;
    // +6 and +5 lead to higher bits, -5 and -6 to lower ones, so one ray test picks between the
    // remaining two. The bits must lie on a common diagonal: bit 0 to bit 6 gives direction 0.
    if (bit_b > bit_a) return (RAY_MASK[bit_a][0] & target) ? 0 : 1;
    return (RAY_MASK[bit_a][2] & target) ? 2 : 3;
}

struct Jump {
    int from_bit;
    int to_bit;
};

// Jump k, counted from 0, lies between path[k] and path[k + 1]: the mover's set loses the square
// left and gains the landing square.
Jump jump_of(const MoveDescription &d, int k, int colour) {
    const Bitboard before = colour_set(d.path[k], colour);
    const Bitboard after = colour_set(d.path[k + 1], colour);
    return {lowest_bit(before & ~after), lowest_bit(after & ~before)};
}

}  // namespace

ListedSquares listed_move_squares(int index, int colour, const Position &before, const MoveList &list,
                                  const MoveDescriptions *desc) {
    // Entry 0 is tested first because the other counts are unset in a list of non-captures.
    if (desc && (*desc)[0].captured_count > 0 && (*desc)[index].captured_count > 0) {
        const MoveDescription &d = (*desc)[index];
        const int n = d.captured_count;
        // The first and the last jump are compared rather than the whole move: a piece that ends
        // where it began would leave both set differences empty.
        return {colour_set(d.path[0], colour) & ~colour_set(d.path[1], colour),
                colour_set(d.path[n], colour) & ~colour_set(d.path[n - 1], colour)};
    }
    const Bitboard b = colour_set(before, colour);
    const Bitboard a = colour_set(list.moves[index], colour);
    return {b & ~a, a & ~b};
}

const char *move_text(const Position &p, const Move &m, char *out) {
    const int db = bit_count(m.black) - bit_count(p.black);
    const int dw = bit_count(m.white) - bit_count(p.white);
    char separator;
    int mover;
    // The side that lost pieces was captured from, so the other side moved.
    if (db < 0) {
        separator = 'x';
        mover = WHITE;
    } else if (dw < 0) {
        separator = 'x';
        mover = BLACK;
    } else if (dw > 0 || db > 0) {
        // No move adds a piece, so these two positions are not one move apart; `out` stays
        // unwritten.
        return "???";
    } else {
        separator = '-';
        mover = (p.black != m.black) ? BLACK : WHITE;
    }
    const Bitboard changed = colour_set(p, mover) ^ colour_set(m, mover);
    // The mover's set is unchanged when a capture ends on its starting square. The positions
    // cannot show the squares then, so the matching generated capture supplies them.
    if (!changed) {
        MoveList list;
        MoveDescriptions desc;
        generate_captures_described(p, mover, list, desc);
        for (int i = 0; i < list.count; ++i) {
            if (!(list.moves[i] == m)) continue;
            const ListedSquares s = listed_move_squares(i, mover, p, list, &desc);
            std::sprintf(out, "%dx%d", number_of(s.origin), number_of(s.destination));
            return out;
        }
        return "???";
    }
    // Of the two changed squares, the one occupied afterwards is the destination: for 32-28 both
    // bits differ and 28 is occupied in `m`, so `to` is 28 and `from` is 32.
    const Bitboard occupied_after = m.black | m.white;
    int from = 0, to = 0;
    for (int i = 0; i < 50; ++i) {
        if (!(changed & SQUARE_MASK[i])) continue;
        if (occupied_after & SQUARE_MASK[i]) to = i + 1;
        else from = i + 1;
    }
    std::sprintf(out, "%d%c%d", from, separator, to);
    return out;
}

int move_notation(const Position &p, const Move &m, int colour, char *out) {
    out[0] = '\0';
    MoveList list;
    MoveDescriptions desc;
    generate_moves_described(p, colour, list, desc);
    int index = -1;
    for (int i = 0; i < list.count && index < 0; ++i)
        if (list.moves[i] == m) index = i;
    if (index < 0) return 0;
    const ListedSquares s = listed_move_squares(index, colour, p, list, &desc);
    // The chosen entry counts itself, so 1 means that the two squares identify the move.
    int same = 0;
    for (int i = 0; i < list.count; ++i) {
        const ListedSquares t = listed_move_squares(i, colour, p, list, &desc);
        if (t.origin == s.origin && t.destination == s.destination) ++same;
    }
    const bool capture = desc[0].captured_count > 0;
    if (same == 1) return std::sprintf(out, "%d%c%d", number_of(s.origin), capture ? 'x' : '-', number_of(s.destination));
    // Reached by captures only, since two plain moves never share both squares; desc[index] is
    // therefore filled.
    const MoveDescription &d = desc[index];
    int len = 0;
    for (int k = 1; k <= d.captured_count; ++k) {
        // The starting square is written once, with the first jump: 32 over 28 to 23, then over 19
        // to 14, gives "32x23x14".
        const MoveSquares ms = move_squares(colour_set(d.path[k - 1], colour), colour_set(d.path[k], colour));
        if (k == 1) len += std::sprintf(out + len, "%dx%d", ms.from + 1, ms.to + 1);
        else len += std::sprintf(out + len, "x%d", ms.to + 1);
    }
    return len;
}

bool captured_in_move(const MoveDescriptions &desc, int index, int colour, Bitboard square) {
    if (desc[0].captured_count == 0) return false;
    const MoveDescription &d = desc[index];
    for (int k = 0; k < d.captured_count; ++k) {
        const Bitboard taken = colour_set(d.path[k], colour ^ 1) & ~colour_set(d.path[k + 1], colour ^ 1);
        if (taken & square) return true;
    }
    return false;
}

// Tells whether jump k may end on the given square. A man has one landing square per jump, and so
// has a king on its last jump or before a turn; a king going straight on may stop on any empty
// square before the next piece.
bool landing_square_fits(const MoveDescription &d, int k, int colour, int square_number) {
    if (square_number < 1 || square_number > 50 || k < 0 || k >= d.captured_count) return false;
    const Bitboard square = SQUARE_MASK[square_number - 1];
    const Jump jump = jump_of(d, k, colour);
    const bool king = d.path[k].kings & (Bitboard{1} << jump.from_bit);
    if (king && k + 1 < d.captured_count) {
        const Jump next = jump_of(d, k + 1, colour);
        const int dir = direction_between(jump.from_bit, jump.to_bit);
        // For a straight run the path stores just the first square behind the taken piece, so the
        // other choices are found by walking on from that piece.
        if (direction_between(next.from_bit, next.to_bit) == dir) {
            const Bitboard empty = empty_squares(d.path[k]);
            const Bitboard ray = RAY_MASK[jump.from_bit][dir];
            const Bitboard taken = first_blocker(Bitboard{1} << jump.from_bit, dir, ~empty & ray);
            if (!taken) return false;
            // The empty squares right behind the taken piece, up to the next occupied one.
            Bitboard sq = taken;
            for (;;) {
                const int step = dir == 0 ? 6 : dir == 1 ? 5 : dir == 2 ? -5 : -6;
                sq = step > 0 ? sq << step : sq >> -step;
                if (!(sq & empty)) return false;
                if (sq & square) return true;
            }
        }
    }
    return jump.to_bit == lowest_bit(square);
}

// Only intermediate landing squares count: the last jump is left out, so a capture of one piece
// gives false.
bool move_has_landing_square(const MoveDescriptions &desc, int index, int colour, int square_number) {
    if (desc[0].captured_count == 0) return false;
    const MoveDescription &d = desc[index];
    for (int k = 0; k + 1 < d.captured_count; ++k)
        if (landing_square_fits(d, k, colour, square_number)) return true;
    return false;
}
