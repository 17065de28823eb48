/*
 * Draws random positions until enough pass the rules. candidate picks piece counts, squares and
 * kings, writes them as FEN text and has the strict reader parse it back, so an accepted text is
 * known to be readable. endgame_starts passes one generator through all attempts, rejected ones
 * included, so an added, removed or reordered draw changes the list a seed gives.
 */
#include "training/endgame_starts.h"

#include <algorithm>
#include <numeric>
#include <random>

#include "board/fen_strict.h"
#include "board/movegen.h"

namespace {

// One side's pieces as FEN squares ("K" before a king's number).
std::string side_text(const std::vector<int> &squares, const std::vector<bool> &kings) {
    std::string text;
    for (std::size_t i = 0; i < squares.size(); ++i) {
        if (i) text += ',';
        if (kings[i]) text += 'K';
        text += std::to_string(squares[i]);
    }
    return text;
}

// A man of `colour` on `square` stands on its crowning row.
bool on_crowning_row(int colour, int square) { return colour == BLACK ? square >= 46 : square <= 5; }

// One random candidate; empty when it breaks a rule.
std::string candidate(const EndgameStartOptions &o, std::mt19937_64 &rng) {
    // Needs max_pieces no smaller than min_pieces; 5 and 7 give 5 plus a remainder of 0 to 2.
    const int total = o.min_pieces + static_cast<int>(rng() % static_cast<unsigned>(o.max_pieces - o.min_pieces + 1));
    // Of 7 pieces Black gets 3 or 4 by a coin toss; an even total is split equally.
    const int black = total / 2 + static_cast<int>(total % 2 ? rng() % 2 : 0);
    std::vector<int> squares(50);
    std::iota(squares.begin(), squares.end(), 1);
    // Taking squares from the front of a shuffled list means no two pieces share one.
    std::shuffle(squares.begin(), squares.end(), rng);
    std::vector<int> sq[2];
    std::vector<bool> king[2];
    for (int i = 0; i < total; ++i) {
        const int colour = i < black ? BLACK : WHITE;
        const bool is_king = rng() % 8 == 0;
        // The whole candidate is dropped, as leaving out the piece would change the count.
        if (!is_king && on_crowning_row(colour, squares[static_cast<std::size_t>(i)])) return {};
        sq[colour].push_back(squares[static_cast<std::size_t>(i)]);
        king[colour].push_back(is_king);
    }
    const int side = static_cast<int>(rng() % 2);
    const std::string fen = std::string(side == WHITE ? "W" : "B") + ":W" + side_text(sq[WHITE], king[WHITE]) + ":B" +
                            side_text(sq[BLACK], king[BLACK]);
    Position p;
    int colour = 0;
    if (!read_fen_strictly(fen, p, colour).empty()) return {};
    if (has_capture(p, BLACK) || has_capture(p, WHITE)) return {};
    return fen;
}

}  // namespace

std::vector<std::string> endgame_starts(const EndgameStartOptions &o) {
    std::mt19937_64 rng(o.seed);
    std::vector<std::string> out;
    // Ends only when count different texts are found, so the options must allow that many.
    while (static_cast<int>(out.size()) < o.count) {
        std::string fen = candidate(o, rng);
        if (!fen.empty() && std::find(out.begin(), out.end(), fen) == out.end()) out.push_back(std::move(fen));
    }
    return out;
}
