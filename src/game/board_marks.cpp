/*
 * Works out which squares the board window highlights by generating the legal moves and comparing
 * them with a history entry or the click list. click_marks covers the chosen piece and its
 * destinations, move_path the way of a move, and board_marks joins both for the controller.
 */
#include "game/board_marks.h"

#include "board/move_text.h"
#include "board/movegen.h"
#include "game/board_clicks.h"
#include "game/controller.h"

namespace {

// Square i is SQUARE_MASK[i] in a Bitboard but bit i in a SquareSet, so the squares are carried
// over one by one.
SquareSet set_of(Bitboard squares) {
    SquareSet set = 0;
    for (int i = 0; i < 50; ++i)
        if (squares & SQUARE_MASK[i]) set |= SquareSet{1} << i;
    return set;
}

int index_of(Bitboard one_square) {
    for (int i = 0; i < 50; ++i)
        if (one_square & SQUARE_MASK[i]) return i;
    return -1;
}

// Where the moving piece stood after each jump of a capture, in order.
void add_landing_squares(const MoveDescription &d, int side, std::vector<int> &path) {
    for (int k = 1; k <= d.captured_count && k < MAX_PATH; ++k) {
        // The square newly held by the side between two path positions is where the piece landed.
        // `path` must already contain the origin, as its last item is read.
        const int square = index_of(colour_set(d.path[k], side) & ~colour_set(d.path[k - 1], side));
        if (square >= 0 && square != path.back()) path.push_back(square);
    }
}

// The origins of the captures when captures are compulsory, else 0.
Bitboard capturing_pieces(const Position &p, int side, const MoveList &list, const MoveDescriptions &desc) {
    // Entry 0 speaks for the whole list: captures are compulsory, so they are never listed beside
    // quiet moves.
    if (list.count == 0 || desc[0].captured_count == 0) return 0;
    Bitboard origins = 0;
    for (int i = 0; i < list.count; ++i) origins |= listed_move_squares(i, side, p, list, &desc).origin;
    return origins;
}

}  // namespace

std::vector<int> move_path(const Position &before, int side, const Position &after) {
    MoveList list;
    MoveDescriptions desc;
    generate_moves_described(before, side, list, desc);
    for (int i = 0; i < list.count; ++i) {
        // Moves are told apart by the resulting position alone; the first match gives the path.
        if (!(list.moves[i] == after)) continue;
        const ListedSquares ends = listed_move_squares(i, side, before, list, &desc);
        std::vector<int> path{index_of(ends.origin)};
        if (desc[0].captured_count > 0) add_landing_squares(desc[i], side, path);
        // After a capture the last landing square is normally the destination already and is not
        // repeated.
        if (path.back() != index_of(ends.destination)) path.push_back(index_of(ends.destination));
        return path;
    }
    return {};
}

SquareSet move_path_squares(const Position &before, int side, const Position &after) {
    SquareSet set = 0;
    for (int square : move_path(before, side, after)) set |= SquareSet{1} << square;
    return set;
}

BoardMarks click_marks(const Position &p, int side, const ClickList &clicks) {
    BoardMarks marks;
    MoveList list;
    MoveDescriptions desc;
    generate_moves_described(p, side, list, desc);
    if (clicks.refused >= 0) marks.must_capture = set_of(capturing_pieces(p, side, list, desc));
    // Destinations are shown only when the first click is on a piece of the side to move, not when
    // it is on a captured piece or a target square.
    if (clicks.count == 0 || !(colour_set(p, side) & SQUARE_MASK[clicks.squares[0]])) return marks;
    const Bitboard chosen = SQUARE_MASK[clicks.squares[0]];
    Bitboard destinations = 0;
    for (int i = 0; i < list.count; ++i) {
        const ListedSquares ends = listed_move_squares(i, side, p, list, &desc);
        if (ends.origin != chosen) continue;
        // Further clicks narrow the destinations to the moves that still fit.
        if (clicks_fit_move(p, side, list, desc, i, clicks)) destinations |= ends.destination;
    }
    if (destinations) {
        marks.selected = index_of(chosen);
        marks.destinations = set_of(destinations);
    }
    return marks;
}

BoardMarks board_marks(const Controller &c) {
    BoardMarks marks = click_marks(c.current_position, c.side_to_move, c.clicks);
    const GameHistory &h = c.history;
    const int pos = h.history_pos;
    // history_pos counts from 1: the entry on display is pos - 1, the one before it pos - 2. At 1
    // there is no earlier entry, and a set-up was not reached by a move.
    if (pos >= 2 && pos <= h.history_end && !h.entries[pos - 1].starts_from_setup) {
        const HistoryEntry &before = h.entries[pos - 2];
        marks.last_move_path = move_path(before.position, before.side_to_move, h.entries[pos - 1].position);
        for (int square : marks.last_move_path) marks.last_move |= SquareSet{1} << square;
    }
    return marks;
}
