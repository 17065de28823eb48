#pragma once
// Small helpers shared by the board tests.

#include <random>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/move_text.h"

struct FenPosition {
    Position position;
    int side = WHITE;
};

inline FenPosition from_fen(const std::string &fen) {
    FenPosition f;
    if (fen_to_position(fen, f.position, f.side) != 0) throw std::runtime_error("bad FEN in test: " + fen);
    return f;
}

// The full notation of every legal move, in generation order.
inline std::vector<std::string> notations(const std::string &fen) {
    const FenPosition f = from_fen(fen);
    MoveList list;
    generate_moves(f.position, f.side, list);
    std::vector<std::string> out;
    for (int i = 0; i < list.count; ++i) {
        char text[96];
        move_notation(f.position, list.moves[i], f.side, text);
        out.emplace_back(text);
    }
    return out;
}

// A random legal position: men off their crowning rows, some kings.
inline Position random_position(std::mt19937_64 &rng, int pieces, int king_percent) {
    Position p;
    for (int k = 0; k < pieces; ++k) {
        const int sq = static_cast<int>(rng() % 50);
        const Bitboard bit = SQUARE_MASK[sq];
        if ((p.black | p.white) & bit) continue;
        const bool white = rng() % 2;
        const bool king = static_cast<int>(rng() % 100) < king_percent;
        if (!king && white && sq < 5) continue;
        if (!king && !white && sq >= 45) continue;
        (white ? p.white : p.black) |= bit;
        if (king) p.kings |= bit;
    }
    return p;
}
