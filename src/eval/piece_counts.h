#pragma once
// The material of one search node, with room for its static score so that
// the evaluation is computed at most once per node.

#include <climits>

#include "board/position.h"

inline constexpr int NO_SCORE = INT_MAX;  // cached_score before any evaluation

struct PieceCounts {
    int men[2];             // men of BLACK and of WHITE
    int kings[2];           // kings of BLACK and of WHITE
    int pieces[2];          // men plus kings of each side
    int total;              // all pieces on the board
    int larger;             // the larger of pieces[BLACK] and pieces[WHITE]
    Bitboard men_bits[2];   // men of each side
    Bitboard king_bits[2];  // kings of each side
    int cached_score;       // static score for the side to move, or NO_SCORE
};

// Fills the counts of `p` and clears the cached score.
inline void fill_piece_counts(const Position &p, PieceCounts &pc) {
    for (int side : {BLACK, WHITE}) {
        const Bitboard own = colour_set(p, side);
        pc.men_bits[side] = own & ~p.kings;
        pc.king_bits[side] = own & p.kings;
        pc.men[side] = bit_count(pc.men_bits[side]);
        pc.kings[side] = bit_count(pc.king_bits[side]);
        pc.pieces[side] = pc.men[side] + pc.kings[side];
    }
    pc.total = pc.pieces[BLACK] + pc.pieces[WHITE];
    pc.larger = pc.pieces[BLACK] > pc.pieces[WHITE] ? pc.pieces[BLACK] : pc.pieces[WHITE];
    pc.cached_score = NO_SCORE;
}
