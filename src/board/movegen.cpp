/*
 * Generates the legal moves of one side, each entry being the whole position after the move.
 * Captures are compulsory, so non-captures are produced only when no capture exists, and of the
 * captures only those taking the most pieces are kept. The capture search goes depth first from
 * one piece at a time, with a shared context holding the board without that piece and the best
 * length so far. In the described form it also stores the position after each jump.
 */
#include "board/movegen.h"

#include "board/rays.h"

namespace {

// Direction steps in generation order: +6, +5, -5, -6 (same order as the rays).
constexpr int STEPS[4] = {6, 5, -5, -6};

// Nothing is masked at the board's edges, so results must be intersected with empty or opponent
// squares: from bit 5, on the left edge, +5 gives bit 10, a ghost bit, which that step drops.
inline Bitboard shift(Bitboard b, int step) { return step > 0 ? b << step : b >> -step; }

// Pops the lowest bit of a set and returns it as a one-bit set.
inline Bitboard pop_lowest(Bitboard &b) {
    // ~b + 1 is the two's complement of b, so only the lowest set bit survives: 12 (1100) gives 4
    // and leaves 8.
    const Bitboard bit = b & (~b + 1);
    b ^= bit;
    return bit;
}

inline Bitboard crown_row(int colour) { return colour == WHITE ? WHITE_CROWN_ROW : BLACK_CROWN_ROW; }

// ---------------------------------------------------------------- non-captures

inline void add_plain(MoveList &list, const Position &p, int colour, Bitboard from, Bitboard to, bool king) {
    Move &m = list.moves[list.count++];
    m = p;
    // `from` is set and `to` is clear in the mover's set, so one exclusive or moves the piece.
    colour_set(m, colour) ^= from | to;
    if (king) m.kings ^= from | to;
    else m.kings |= to & crown_row(colour);
}

void men_steps(const Position &p, int colour, int step, Bitboard empty, MoveList &list) {
    const Bitboard men = colour_set(p, colour) & ~p.kings;
    // All men step at once; shifting a target back by the same step recovers its origin.
    Bitboard targets = shift(men, step) & empty;
    while (targets) {
        const Bitboard to = pop_lowest(targets);
        add_plain(list, p, colour, shift(to, -step), to, false);
    }
}

void king_slides(const Position &p, int colour, int step, Bitboard empty, MoveList &list) {
    const Bitboard kings = colour_set(p, colour) & p.kings;
    Bitboard first = shift(kings, step) & empty;
    while (first) {
        Bitboard to = pop_lowest(first);
        const Bitboard from = shift(to, -step);
        // Slides on until the next square is not empty, adding one move for each square reached.
        do {
            add_plain(list, p, colour, from, to, true);
            to = shift(to, step) & empty;
        } while (to);
    }
}

// ---------------------------------------------------------------- captures

// The state of one capture search (one generator call).
template <bool Described, int Colour>
struct CaptureContext {
    static constexpr int colour = Colour;
    MoveList &list;
    MoveDescriptions *desc;
    // Stays fixed while one piece is searched. Pieces taken are not added to it, so they block the
    // way until the capture ends.
    Bitboard empty;     // empty squares plus the capturing piece's origin
    Position position;  // the capturing piece removed
    Bitboard opponents;
    // Carried over from piece to piece, since the longest capture of the whole side counts.
    int best = 0;
    bool king = false;

    // Writes path entry n of the description under construction.
    void write_path(int n, Bitboard landing, Bitboard taken) {
        if constexpr (Described) {
            // The slot behind the recorded entries is the draft. A new branch overwrites entry n,
            // while the entries below n stay valid for the branches that share them.
            Position &e = (*desc)[list.count].path[n];
            e = position;
            colour_set(e, colour) |= landing;
            colour_set(e, colour ^ 1) &= ~taken;
            e.kings &= ~taken;
            if (king) e.kings |= landing;
        } else {
            (void)n, (void)landing, (void)taken;
        }
    }

    void record(int n, Bitboard landing, Bitboard taken) {
        if (n < best) return;
        if (n > best) {
            // The draft sits at list.count, which is about to become 0, so it must be moved to
            // slot 0 before the shorter captures are discarded.
            if constexpr (Described) {
                if (list.count != 0) (*desc)[0] = (*desc)[list.count];
            }
            list.count = 0;
            best = n;
        }
        // At most 127 entries, so that the description under construction always
        // has a slot of its own (men never come near this in real play).
        if (list.count >= MAX_MOVES - 1) return;
        Move &m = list.moves[list.count];
        m = position;
        colour_set(m, colour) |= landing;
        colour_set(m, colour ^ 1) &= ~taken;
        m.kings &= ~taken;
        // Crowning is decided here, at the end of the capture: a man that only passes through its
        // crowning row stays a man.
        if (king || (landing & crown_row(colour))) m.kings |= landing;
        // A ring of pieces can be taken in either direction with the same final position. Only
        // captures of four or more are compared; a duplicate returns without raising the count, so
        // its slot remains the draft.
        if (n >= 4) {
            for (int i = 0; i < list.count; ++i)
                if (list.moves[i] == m) return;
        }
        if constexpr (Described) {
            MoveDescription &d = (*desc)[list.count];
            d.captured_count = static_cast<std::int8_t>(n);
            d.path[n].kings |= m.kings & landing;
            // The next draft starts as a copy, because the search resumes in the middle of this
            // path and rewrites only the later entries.
            if (list.count + 1 < MAX_MOVES) (*desc)[list.count + 1] = d;
        }
        ++list.count;
    }

    template <int Step>
    void man_jump(Bitboard at, Bitboard taken, int n) {
        const Bitboard over = (Step > 0 ? at << Step : at >> -Step) & opponents & ~taken;
        if (!over) return;
        const Bitboard to = (Step > 0 ? over << Step : over >> -Step) & empty;
        if (to) man_continue(to, taken | over, n + 1);
    }

    void man_continue(Bitboard at, Bitboard taken, int n) {
        write_path(n, at, taken);
        if (n < MAX_PATH - 1) {
            man_jump<6>(at, taken, n);
            man_jump<5>(at, taken, n);
            man_jump<-5>(at, taken, n);
            man_jump<-6>(at, taken, n);
        }
        // Comes after the deeper jumps: one that succeeded has already raised `best` above n, so
        // this shorter stop is then dropped.
        record(n, at, taken);
    }

    // The first piece met from `from` along direction `dir` that can be
    // taken (an opponent not yet taken, with an empty square behind it).
    Bitboard takeable(Bitboard from, int dir, Bitboard taken) const {
        const Bitboard blocker = first_blocker(from, dir, ~empty);
        // An already taken piece can still be the blocker; the result is then 0, so the king
        // neither takes it again nor passes over it.
        if (!(blocker & opponents & ~taken)) return 0;
        return (shift(blocker, STEPS[dir]) & empty) ? blocker : 0;
    }

    // The king has just taken `over` going in direction `dir`.
    void king_continue(Bitboard over, int dir, Bitboard taken, int n) {
        const int step = STEPS[dir];
        // The king turns onto the other diagonal: after +6 or -6 it tries directions 1 and 2,
        // after +5 or -5 directions 0 and 3. Backwards needs no try, as the piece just taken
        // blocks that way.
        const int cross_a = (step == 5 || step == -5) ? 0 : 1;  // +6 or +5
        const int cross_b = (step == 5 || step == -5) ? 3 : 2;  // -6 or -5
        // One pass for each piece taken in this direction: the empty squares behind it are tried
        // as landing squares, then a further piece straight ahead is taken if there is room behind
        // it.
        for (;;) {
            const Bitboard first_landing = shift(over, step);
            Bitboard sq = first_landing;
            while (sq & empty) {
                write_path(n, sq, taken);
                if (n < MAX_PATH - 1) {
                    for (int cross : {cross_a, cross_b}) {
                        const Bitboard next = takeable(sq, cross, taken);
                        if (next) king_continue(next, cross, taken | next, n + 1);
                    }
                }
                record(n, sq, taken);
                sq = shift(sq, step);
            }
            if (n >= MAX_PATH - 1) return;
            if (!(sq & opponents & ~taken) || !(shift(sq, step) & empty)) return;
            // The landing loop left the farthest square in entry n. A straight run stores the
            // nearest one instead, and landing_square_fits() accepts the other squares up to the
            // next piece.
            write_path(n, first_landing, taken);
            over = sq;
            taken |= sq;
            ++n;
        }
    }
};

template <bool Described, int Colour>
int captures_of(const Position &p, MoveList &list, MoveDescriptions *desc) {
    constexpr int colour = Colour;
    list.count = 0;
    // Set even when no capture follows, so that readers can always test entry 0.
    if constexpr (Described) (*desc)[0].captured_count = 0;
    const Bitboard own = colour_set(p, colour);
    const Bitboard opponents = colour_set(p, colour ^ 1);
    const Bitboard empty = empty_squares(p);
    CaptureContext<Described, Colour> ctx{list, desc, 0, p, opponents};

    const Bitboard men = own & ~p.kings;
    for (int step : STEPS) {
        // Men capture in all four directions, unlike their plain steps. Two shifts handle all men
        // at once and leave the landing squares; shifting back twice gives the piece taken and the
        // origin.
        Bitboard landings = shift(shift(men, step) & opponents, step) & empty;
        while (landings) {
            const Bitboard to = pop_lowest(landings);
            const Bitboard over = shift(to, -step);
            const Bitboard from = shift(over, -step);
            ctx.empty = empty | from;
            ctx.position = p;
            colour_set(ctx.position, colour) ^= from;
            ctx.king = false;
            if constexpr (Described) {
                (*desc)[list.count].path[0] = p;
            }
            ctx.man_continue(to, over, 1);
        }
    }

    Bitboard kings = own & p.kings;
    while (kings) {
        const Bitboard from = pop_lowest(kings);
        ctx.empty = empty | from;
        ctx.position = p;
        colour_set(ctx.position, colour) ^= from;
        ctx.position.kings ^= from;
        ctx.king = true;
        for (int dir = 0; dir < 4; ++dir) {
            const Bitboard over = ctx.takeable(from, dir, 0);
            if (!over) continue;
            if constexpr (Described) {
                (*desc)[list.count].path[0] = p;
            }
            ctx.king_continue(over, dir, over, 1);
        }
    }
    return list.count;
}

template <bool Described>
int captures(const Position &p, int colour, MoveList &list, MoveDescriptions *desc) {
    return colour == WHITE ? captures_of<Described, WHITE>(p, list, desc) : captures_of<Described, BLACK>(p, list, desc);
}

// Moves all kings one square per pass and counts those that reached an empty square: a king with
// three free squares ahead adds 1 + 1 + 1.
int king_slide_count(Bitboard kings, Bitboard empty) {
    int n = 0;
    for (int step : STEPS) {
        Bitboard reach = shift(kings, step) & empty;
        while (reach) {
            n += bit_count(reach);
            reach = shift(reach, step) & empty;
        }
    }
    return n;
}

}  // namespace

int generate_non_captures(const Position &p, int colour, MoveList &list) {
    list.count = 0;
    const Bitboard empty = empty_squares(p);
    if (colour == WHITE) {
        // White moves towards lower bits, black towards higher ones. The order of these calls
        // fixes the index of each entry in the list.
        men_steps(p, colour, -5, empty, list);
        men_steps(p, colour, -6, empty, list);
    } else {
        men_steps(p, colour, 6, empty, list);
        men_steps(p, colour, 5, empty, list);
    }
    if (colour_set(p, colour) & p.kings) {
        for (int step : STEPS) king_slides(p, colour, step, empty, list);
    }
    return list.count;
}

int generate_captures(const Position &p, int colour, MoveList &list) {
    // This test builds no list and stops at the first capture found, so the full search runs only
    // when it has something to find.
    if (!has_capture(p, colour)) {
        list.count = 0;
        return 0;
    }
    return captures<false>(p, colour, list, nullptr);
}

int generate_captures_described(const Position &p, int colour, MoveList &list, MoveDescriptions &desc) {
    return captures<true>(p, colour, list, &desc);
}

int generate_moves(const Position &p, int colour, MoveList &list) {
    if (generate_captures(p, colour, list)) return list.count;
    return generate_non_captures(p, colour, list);
}

int generate_moves_described(const Position &p, int colour, MoveList &list, MoveDescriptions &desc) {
    if (generate_captures_described(p, colour, list, desc)) return list.count;
    desc[0].captured_count = 0;
    return generate_non_captures(p, colour, list);
}

bool has_capture(const Position &p, int colour) {
    const Bitboard own = colour_set(p, colour);
    const Bitboard opponents = colour_set(p, colour ^ 1);
    const Bitboard empty = empty_squares(p);
    const Bitboard men = own & ~p.kings;
    for (int step : STEPS) {
        if (shift(shift(men, step) & opponents, step) & empty) return true;
    }
    Bitboard kings = own & p.kings;
    const Bitboard occupied = ~empty;
    while (kings) {
        const Bitboard from = pop_lowest(kings);
        for (int dir = 0; dir < 4; ++dir) {
            const Bitboard blocker = first_blocker(from, dir, occupied & ~from);
            if ((blocker & opponents) && (shift(blocker, STEPS[dir]) & empty)) return true;
        }
    }
    return false;
}

int count_moves(const Position &p, int colour) {
    if (has_capture(p, colour)) {
        MoveList list;
        // Captures must be generated to be counted, because the longest length and the duplicates
        // show up only during the search.
        return captures<false>(p, colour, list, nullptr);
    }
    const Bitboard empty = empty_squares(p);
    const Bitboard men = colour_set(p, colour) & ~p.kings;
    int n;
    // Each free target in either forward direction is exactly one move, so counting bits replaces
    // building a list.
    if (colour == WHITE) n = bit_count((men >> 5) & empty) + bit_count((men >> 6) & empty);
    else n = bit_count((men << 6) & empty) + bit_count((men << 5) & empty);
    const Bitboard kings = colour_set(p, colour) & p.kings;
    if (kings) n += king_slide_count(kings, empty);
    return n;
}

bool is_legal_move(const Position &p, int colour, const Move &move) {
    MoveList list;
    generate_moves(p, colour, list);
    for (int i = 0; i < list.count; ++i)
        if (list.moves[i] == move) return true;
    return false;
}
