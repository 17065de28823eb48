/*
 * Finds the squares of a move that is given only as the position after it. The move is matched
 * against the generated list; a capture's squares then come from the stored jump path, a plain
 * move's from comparing the mover's pieces.
 */
#include "board/move_geometry.h"

#include "board/move_text.h"
#include "board/movegen.h"

namespace {

int square_of(Bitboard bit) { return BIT_TO_SQUARE[lowest_bit(bit)]; }

std::vector<int> captured_squares(const MoveDescription &d, int side) {
    std::vector<int> squares;
    const int opponent = side ^ 1;
    for (int k = 1; k <= d.captured_count && k < MAX_PATH; ++k) {
        // The opponent's pieces missing from one path entry to the next were taken by that jump,
        // so going jump by jump keeps the capture order.
        const Bitboard gone = colour_set(d.path[k - 1], opponent) & ~colour_set(d.path[k], opponent);
        for (Bitboard b = gone; b; b &= b - 1) squares.push_back(square_of(b & (~b + 1)));
    }
    return squares;
}

}  // namespace

EngineMove locate_engine_move(const Position &before, int side, const Move &move) {
    EngineMove m;
    m.before = before;
    m.side = side;
    m.move = move;
    MoveList list;
    MoveDescriptions desc;
    generate_moves_described(before, side, list, desc);
    // The list holds either captures or non-captures, never both, so entry 0 decides for the whole
    // list.
    m.capture = list.count > 0 && desc[0].captured_count > 0;
    int index = -1;
    for (int i = 0; i < list.count; ++i)
        if (list.moves[i] == move) index = index < 0 ? i : index;
    m.matched = index >= 0;
    m.list_index = index < 0 ? 0 : index;
    if (m.capture) {
        const ListedSquares s = listed_move_squares(m.list_index, side, before, list, &desc);
        m.origin = square_of(s.origin);
        m.destination = square_of(s.destination);
        m.captured = captured_squares(desc[m.list_index], side);
    } else {
        // Needs no list entry, so an unmatched plain move still gets its own squares.
        const MoveSquares s = move_squares(colour_set(before, side), colour_set(move, side));
        m.origin = s.from;
        m.destination = s.to;
    }
    return m;
}
