/*
 * Judges a game line by its last position: game_verdict tries the endings in a fixed order, so a
 * side without moves loses even where a draw or score rule would also apply. extend_line grows the
 * four vectors these tests read and keeps the reversible count that bounds the repetition search.
 * A line starts with one position and no score, so scores stays one entry shorter than the others.
 */
#include "training/game_rules.h"

#include <algorithm>

#include "board/movegen.h"
#include "training/training_data.h"

namespace {

bool threefold(const GameLine &line) {
    const std::size_t last = line.positions.size() - 1;
    int seen = 1;
    // Repetitions can only reach back over reversible moves, and not before
    // the line's start (which may follow king moves of its own).
    const int reach = std::min(line.reversible[last], static_cast<int>(last));
    // Sides alternate, so steps of two compare only positions with the same side to move. With a
    // reach of 8, matches at 4 and 8 plies back bring seen to 3.
    for (int back = 2; back <= reach; back += 2) {
        if (line.positions[last - back] == line.positions[last] && ++seen >= 3) return true;
    }
    return false;
}

// Men count towards the limit too: a king and two men against a lone king is a draw.
bool kings_ending_drawn(const Position &p) {
    const int black = bit_count(p.black), white = bit_count(p.white);
    return (p.black & p.kings) && (p.white & p.kings) && black <= 3 && white <= 3;
}

int score_verdict(const GameLine &line, const GameRules &rules) {
    const int n = static_cast<int>(line.scores.size());
    if (rules.win_score <= 0 || n < rules.win_plies) return GAME_GOES_ON;
    int sign = 0;
    // At the defaults, 1300, 1250, 1200, 1400 is a Black win; a single 1100 among them lets the
    // game go on.
    for (int i = n - rules.win_plies; i < n; ++i) {
        const int s = line.scores[i];
        const int this_sign = s >= rules.win_score ? 1 : s <= -rules.win_score ? -1 : 0;
        if (this_sign == 0 || (sign != 0 && this_sign != sign)) return GAME_GOES_ON;
        sign = this_sign;
    }
    return sign > 0 ? RESULT_BLACK_WIN : RESULT_BLACK_LOSS;
}

}  // namespace

int game_verdict(const GameLine &line, const GameRules &rules, const char **reason) {
    const Position &p = line.positions.back();
    const int side = line.sides.back();
    MoveList list;
    if (generate_moves(p, side, list) == 0) {
        *reason = "no moves";
        return side == BLACK ? RESULT_BLACK_LOSS : RESULT_BLACK_WIN;
    }
    if (threefold(line)) {
        *reason = "repetition";
        return RESULT_DRAW;
    }
    if (line.reversible.back() >= 50) {
        *reason = "king moves";
        return RESULT_DRAW;
    }
    if (kings_ending_drawn(p)) {
        *reason = "kings ending";
        return RESULT_DRAW;
    }
    const int by_score = score_verdict(line, rules);
    if (by_score != GAME_GOES_ON) {
        *reason = "score";
        return by_score;
    }
    if (static_cast<int>(line.positions.size()) - 1 >= rules.max_plies) {
        *reason = "move limit";
        return RESULT_DRAW;
    }
    return GAME_GOES_ON;
}

const char *result_notation(int result_for_black) {
    switch (result_for_black) {
    case RESULT_BLACK_WIN: return "0-2 (Black wins)";
    case RESULT_BLACK_LOSS: return "2-0 (White wins)";
    default: return "1-1 (draw)";
    }
}

void extend_line(GameLine &line, const Move &move, int score) {
    const Position &before = line.positions.back();
    const int side = line.sides.back();
    // A Move is read as the whole position after the ply, so a capture shows as a changed opponent
    // count. A promotion changes the set of men and resets the count as well.
    const bool capture = bit_count(colour_set(move, side ^ 1)) != bit_count(colour_set(before, side ^ 1));
    const Bitboard men_before = colour_set(before, side) & ~before.kings;
    const Bitboard men_after = colour_set(move, side) & ~move.kings;
    const int reversible = (capture || men_before != men_after) ? 0 : line.reversible.back() + 1;
    // `before` refers into positions and this push may reallocate, so all that is derived from it
    // comes first.
    line.positions.push_back(move);
    line.sides.push_back(side ^ 1);
    line.reversible.push_back(reversible);
    line.scores.push_back(score);
}
