/*
 * Translates positions and moves between the protocol's text and the board's types. Positions are
 * mapped square by square. Moves are not built from their text: both directions generate the legal
 * moves, reduce each to origin, destination and captured squares with facts_of, and look for the
 * one that agrees. A move is held as the position it leads to, so comparing two moves compares
 * their results, not their paths.
 */
#include "hub/hub_position.h"

#include <algorithm>
#include <vector>

#include "board/move_text.h"
#include "board/movegen.h"

namespace {

bool place_piece(char c, Bitboard square, Position &p) {
    switch (c) {
    case 'e': return true;
    case 'w': p.white |= square; return true;
    case 'b': p.black |= square; return true;
    // A king is in the set of its colour and in the king set as well; piece_char relies on the
    // same pairing.
    case 'W': p.white |= square; p.kings |= square; return true;
    case 'B': p.black |= square; p.kings |= square; return true;
    default: return false;
    }
}

char piece_char(const Position &p, Bitboard square) {
    const bool king = (p.kings & square) != 0;
    if (p.white & square) return king ? 'W' : 'w';
    if (p.black & square) return king ? 'B' : 'b';
    return 'e';
}

// The squares (1..50) of a set, lowest first.
std::vector<int> square_numbers(Bitboard set) {
    std::vector<int> numbers;
    for (int i = 0; i < 50; ++i)
        if (set & SQUARE_MASK[i]) numbers.push_back(i + 1);
    return numbers;
}

int square_number(Bitboard one_bit) { return BIT_TO_SQUARE[lowest_bit(one_bit)] + 1; }

struct MoveFacts {
    int from, to;
    Bitboard captured;
};

MoveFacts facts_of(int index, Colour side, const Position &before, const MoveList &list,
                   const MoveDescriptions &desc) {
    const ListedSquares s = listed_move_squares(index, side, before, list, &desc);
    // The list entry is the position after the move, so the captured pieces are the opponent's
    // squares that are set before it and clear after it.
    const Bitboard captured = colour_set(before, opponent(side)) & ~colour_set(list.moves[index], opponent(side));
    return MoveFacts{square_number(s.origin), square_number(s.destination), captured};
}

// The squares of a move text; false when it is not numbers joined by one
// kind of separator.
bool split_move(std::string_view text, std::vector<int> &numbers, char &separator) {
    separator = 0;
    // -1 means that no digit has been read since the last separator, which is how `-28`, `32--28`
    // and `32-` are refused.
    int value = -1;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
            // Tested at each digit, so a long run of digits is refused before it can overflow.
            if (value > 50) return false;
            continue;
        }
        if ((c != '-' && c != 'x') || value < 0 || (separator && c != separator)) return false;
        separator = c;
        numbers.push_back(value);
        value = -1;
    }
    if (value < 0 || separator == 0) return false;
    numbers.push_back(value);
    // Zero gets through the loop but must be refused here, because fits() uses each captured
    // number less one as an index.
    return std::all_of(numbers.begin(), numbers.end(), [](int n) { return n >= 1; });
}

// Needs at least two numbers, which split_move guarantees by demanding a separator with a number
// on each side.
bool fits(const MoveFacts &f, const std::vector<int> &numbers, char separator) {
    if (f.from != numbers[0] || f.to != numbers[1]) return false;
    if (separator == '-') return numbers.size() == 2 && f.captured == 0;
    if (f.captured == 0) return false;
    if (numbers.size() == 2) return true;
    Bitboard named = 0;
    for (std::size_t i = 2; i < numbers.size(); ++i) named |= SQUARE_MASK[numbers[i] - 1];
    // The set ignores order, and the count catches repeats: when only 23 is captured,
    // `28x19x23x23` names the right set but has two numbers for one piece.
    return named == f.captured && static_cast<int>(numbers.size()) - 2 == bit_count(f.captured);
}

}  // namespace

bool read_hub_position(std::string_view text, Position &p, Colour &side, std::string &error) {
    if (text.size() != HUB_POSITION_LENGTH) return error = "a position has 51 characters", false;
    if (text[0] != 'W' && text[0] != 'B') return error = "the side to move is not W or B", false;
    // The position is built aside, so `p` and `side` keep their old values when a later check
    // fails.
    Position q;
    for (int i = 0; i < 50; ++i)
        if (!place_piece(text[static_cast<std::size_t>(i) + 1], SQUARE_MASK[i], q))
            return error = "unknown piece on square " + std::to_string(i + 1), false;
    if (bit_count(q.white) > 20 || bit_count(q.black) > 20) return error = "more than 20 pieces of a side", false;
    if (!is_legal_position(q)) return error = "a man stands on its crowning row", false;
    p = q;
    side = text[0] == 'W' ? WHITE : BLACK;
    return true;
}

std::string hub_position_text(const Position &p, Colour side) {
    std::string text(1, side == WHITE ? 'W' : 'B');
    for (int i = 0; i < 50; ++i) text += piece_char(p, SQUARE_MASK[i]);
    return text;
}

std::string hub_move_text(const Position &before, Colour side, const Move &m) {
    MoveList list;
    MoveDescriptions desc;
    generate_moves_described(before, side, list, desc);
    for (int i = 0; i < list.count; ++i) {
        if (!(list.moves[i] == m)) continue;
        const MoveFacts f = facts_of(i, side, before, list, desc);
        std::string text = std::to_string(f.from);
        text += f.captured == 0 ? '-' : 'x';
        text += std::to_string(f.to);
        // The captured squares are listed even when origin and destination would be enough, so the
        // text stays unambiguous for the reader.
        for (int n : square_numbers(f.captured)) {
            text += 'x';
            text += std::to_string(n);
        }
        return text;
    }
    return "";
}

bool read_hub_move(const Position &before, Colour side, std::string_view text, Move &m, std::string &error) {
    std::vector<int> numbers;
    char separator = 0;
    if (!split_move(text, numbers, separator)) return error = "not a move: " + std::string(text), false;
    MoveList list;
    MoveDescriptions desc;
    generate_moves_described(before, side, list, desc);
    int found = 0;
    for (int i = 0; i < list.count; ++i) {
        if (!fits(facts_of(i, side, before, list, desc), numbers, separator)) continue;
        // Two captures with the same origin and destination but different results are ambiguous;
        // two paths to the same result are not. On this failure `m` already holds the first match,
        // so callers must look at the return value.
        if (found > 0 && !(list.moves[i] == m)) return error = "ambiguous move: " + std::string(text), false;
        m = list.moves[i];
        ++found;
    }
    if (found == 0) return error = "illegal move: " + std::string(text), false;
    return true;
}
