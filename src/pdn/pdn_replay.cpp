#include "pdn/pdn_replay.h"

#include <string>

#include "board/fen.h"
#include "board/move_text.h"
#include "board/movegen.h"
#include "pdn/pdn_build.h"
#include "pdn/pdn_error.h"

namespace {

bool equals_no_case(const std::string &a, const char *b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
    return i == a.size() && !b[i];
}

bool is_standard_start(const PdnReplayState &s) {
    return s.side_to_move == WHITE && s.position == start_position();
}

bool on_board(int square) { return square >= 1 && square <= 50; }

// The square number of a one-bit set.
int square_number(Bitboard one_bit) { return bit_square_number(lowest_bit(one_bit)); }

struct Legal {
    MoveList list;
    MoveDescriptions desc;
    bool captures = false;
};

void generate(const PdnReplayState &s, Legal &legal) {
    generate_moves_described(s.position, s.side_to_move, legal.list, legal.desc);
    legal.captures = legal.list.count > 0 && legal.desc[0].captured_count > 0;
}

// A move without a path: the one legal move with that origin and destination.
int match_plain(const PdnMove &m, const PdnReplayState &s, const Legal &legal) {
    if (!on_board(m.origin) || !on_board(m.destination)) return -1;
    const Bitboard from = square_number_bit(m.origin), to = square_number_bit(m.destination);
    int found = -1, matches = 0;
    for (int i = 0; i < legal.list.count; ++i) {
        const ListedSquares sq = listed_move_squares(i, s.side_to_move, s.position, legal.list, &legal.desc);
        if (sq.origin == from && sq.destination == to) {
            if (matches++ == 0) found = i;
        }
    }
    if (matches > 1) throw PdnError(pdn_move_text(m) + ": more than one legal move match the pdn move.");
    return found;
}

// The path's first square is the capture's origin and its last square the
// capture's final destination.
bool ends_fit(const PdnMove &m, int index, const PdnReplayState &s, const Legal &legal) {
    const ListedSquares sq = listed_move_squares(index, s.side_to_move, s.position, legal.list, &legal.desc);
    return square_number(sq.origin) == m.path[0] && square_number(sq.destination) == m.path[m.square_count - 1];
}

// A full path: the square after the origin is the landing square of jump 0,
// the next that of jump 1, and so on.
bool path_fits(const PdnMove &m, int index, const PdnReplayState &s, const Legal &legal) {
    if (!ends_fit(m, index, s, legal)) return false;
    const MoveDescription &d = legal.desc[index];
    for (int k = 0; k + 2 < m.square_count; ++k) {
        const int square = m.path[k + 1];
        if (!on_board(square) || !landing_square_fits(d, k, s.side_to_move, square)) return false;
    }
    return true;
}

// A shortened path leaves out some landing squares: each square it lists
// between the origin and the destination is a landing square of a later
// jump than the square before it. Taking the earliest jump each square fits
// leaves the most jumps for the squares after it.
bool shortened_path_fits(const PdnMove &m, int index, const PdnReplayState &s, const Legal &legal) {
    if (!ends_fit(m, index, s, legal)) return false;
    const MoveDescription &d = legal.desc[index];
    int k = 0;
    for (int j = 1; j + 1 < m.square_count; ++j, ++k) {
        while (k + 1 < d.captured_count && !landing_square_fits(d, k, s.side_to_move, m.path[j])) ++k;
        if (k + 1 >= d.captured_count) return false;
    }
    return true;
}

// Game collections sometimes leave landing squares out of a long capture
// (2x30x17 for 2x30x39x17). Such a text is read when exactly one legal
// capture fits it; returns -1 when none or several do.
int match_shortened_path(const PdnMove &m, const PdnReplayState &s, const Legal &legal) {
    int found = -1;
    for (int i = 0; i < legal.list.count; ++i) {
        if (!shortened_path_fits(m, i, s, legal)) continue;
        if (found >= 0) return -1;
        found = i;
    }
    return found;
}

// A move with a path: the first legal capture whose squares fit it, or the
// only one a shortened path fits.
int match_path(const PdnMove &m, const PdnReplayState &s, const Legal &legal) {
    if (!legal.captures)
        throw PdnError("pdn shows a complex jump (" + pdn_move_text(m) + ") but the position has no jump moves.");
    const int full = legal.desc[0].captured_count + 1;
    const int shortened = m.square_count < full ? match_shortened_path(m, s, legal) : -1;
    if (shortened >= 0) return shortened;
    if (m.square_count != full)
        throw PdnError(pdn_move_text(m) + ": number of captured squares in pdn complex jump does not agree with position.");
    for (int i = 0; i < legal.list.count; ++i)
        if (path_fits(m, i, s, legal)) return i;
    throw PdnError(pdn_move_text(m) + ": cannot match the intermediate squares of a complex capture to those given in the pdn.");
}

void apply_fen(const std::string &fen, PdnReplayState &state) {
    PdnReplayState next = state;
    if (fen_to_position(fen, next.position, next.side_to_move) != 0) throw PdnError("Error in FEN setup: " + fen);
    next.setup = 1;
    state = next;
}

void apply_move(PdnMove &m, PdnReplayState &state) {
    static thread_local Legal legal;
    generate(state, legal);
    if (legal.list.count == 0) throw PdnError(pdn_move_text(m) + ": illegal move, no moves are legal here.");
    m.capture = legal.captures ? 1 : 0;
    const int index = m.has_path() ? match_path(m, state, legal) : match_plain(m, state, legal);
    if (index < 0) throw PdnError(pdn_move_text(m) + ": cannot match the pdn move to the position.");
    state.position = legal.list.moves[index];
    state.side_to_move ^= 1;
    state.setup = 0;
}

}  // namespace

PdnReplayState game_start(const PdnGame &game, std::size_t &cursor) {
    PdnReplayState state;
    state.position = start_position();
    state.side_to_move = WHITE;
    cursor = 0;
    for (; cursor < game.elements.size(); ++cursor) {
        const PdnElement &e = game.elements[cursor];
        if (e.kind == PDN_MOVE) break;
        if ((e.kind == PDN_TAG && equals_no_case(e.name, "FEN")) || e.kind == PDN_FEN)
            fen_to_position(e.text, state.position, state.side_to_move);
    }
    state.setup = is_standard_start(state) ? 0 : 1;
    return state;
}

bool replay_next(PdnGame &game, std::size_t &cursor, PdnReplayState &state) {
    for (; cursor < game.elements.size(); ++cursor) {
        PdnElement &e = game.elements[cursor];
        if (e.kind == PDN_FEN) {
            apply_fen(e.text, state);
        } else if (e.kind == PDN_MOVE) {
            apply_move(e.move, state);
        } else {
            continue;
        }
        ++cursor;
        return true;
    }
    return false;
}
