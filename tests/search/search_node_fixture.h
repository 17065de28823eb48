#pragma once
// White-box tests of the search routines: a search node made from a FEN.

#include <stdexcept>
#include <string>

#include "board/fen.h"
#include "search/search_state.h"

// A search node of `fen` without history.
inline SearchNode node_of(const std::string &fen) {
    SearchNode n;
    int side = WHITE;
    if (fen_to_position(fen, n.position, side) != 0) throw std::runtime_error("bad FEN " + fen);
    n.side = static_cast<Colour>(side);
    return n;
}
