/*
 * Builds PDN game records element by element and turns a stored move back into text.
 * add_move_element generates the legal moves again to find the given one, then decides whether
 * origin and destination identify it or the path must be stored as well. pdn_move_text follows
 * that choice through has_path. Tags, set-ups and comments are stored without any check of their
 * content.
 */
#include "pdn/pdn_build.h"

#include "board/fen.h"
#include "board/move_text.h"
#include "board/movegen.h"
#include "pdn/pdn_error.h"

std::string pdn_move_text(const PdnMove &move) {
    if (move.has_path()) {
        std::string text = std::to_string(move.path[0]);
        for (int i = 1; i < move.stored_squares(); ++i) text += 'x' + std::to_string(move.path[i]);
        return text;
    }
    return std::to_string(move.origin) + (move.capture ? 'x' : '-') + std::to_string(move.destination);
}

namespace {

int square_number(Bitboard one_bit) { return bit_square_number(lowest_bit(one_bit)); }

// Origin and every landing square of a described capture.
void fill_path(PdnMove &m, const MoveDescription &d, int side) {
    // square_count keeps the full count while the loop stops at the size of the path: 3 jumps give
    // square_count 4 and fill path[0] to path[3].
    const int jumps = d.captured_count;
    m.square_count = static_cast<std::uint8_t>(jumps + 1);
    m.path[0] = m.origin;
    for (int k = 1; k <= jumps && k < PDN_MAX_PATH; ++k) {
        // The landing square of jump k is found by comparing the side's own pieces before and
        // after that jump.
        const MoveSquares sq = move_squares(colour_set(d.path[k - 1], side), colour_set(d.path[k], side));
        m.path[k] = static_cast<std::uint8_t>(sq.to + 1);
    }
}

}  // namespace

void add_move_element(PdnGame &game, const Position &p, int side_to_move, const Move &move) {
    static thread_local MoveList list;
    static thread_local MoveDescriptions desc;
    generate_moves_described(p, side_to_move, list, desc);
    int index = -1;
    for (int i = 0; i < list.count && index < 0; ++i)
        if (list.moves[i] == move) index = i;
    // Thrown before the game is touched, so an illegal move leaves the record unchanged.
    if (index < 0) throw PdnError("Illegal move");

    const ListedSquares own = listed_move_squares(index, side_to_move, p, list, &desc);
    PdnElement e;
    e.kind = PDN_MOVE;
    e.move.origin = static_cast<std::uint8_t>(square_number(own.origin));
    e.move.destination = static_cast<std::uint8_t>(square_number(own.destination));
    // The first listed move speaks for the whole list, because capturing is compulsory in
    // draughts.
    e.move.capture = desc[0].captured_count > 0 ? 1 : 0;
    // The move itself is counted too, so 2 or more means that another move shares both squares;
    // match_plain in the replay code would throw on such a move written without its path.
    int same = 0;
    for (int i = 0; i < list.count; ++i) {
        const ListedSquares sq = listed_move_squares(i, side_to_move, p, list, &desc);
        if (sq.origin == own.origin && sq.destination == own.destination) ++same;
    }
    if (same > 1) fill_path(e.move, desc[index], side_to_move);
    game.elements.push_back(std::move(e));
}

void add_fen_element(PdnGame &game, const Position &p, int side_to_move) {
    PdnElement e;
    e.kind = PDN_FEN;
    e.text = position_to_fen(p, side_to_move);
    game.elements.push_back(std::move(e));
}

void add_tag_element(PdnGame &game, const std::string &name, const std::string &value) {
    PdnElement e;
    e.kind = PDN_TAG;
    e.name = name;
    e.text = value;
    game.elements.push_back(std::move(e));
}

void insert_comment_element(PdnGame &game, std::size_t &place, const std::string &text) {
    // A place past the end turns into an append and is written back to the caller: 9 in a game of
    // 4 elements becomes 4.
    if (place > game.elements.size()) place = game.elements.size();
    PdnElement e;
    e.kind = PDN_COMMENT;
    e.text = text;
    game.elements.insert(game.elements.begin() + static_cast<std::ptrdiff_t>(place), std::move(e));
}
