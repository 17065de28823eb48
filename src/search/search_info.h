#pragma once
// The numbers a running search reports: after every root search, after
// every finished iteration, and after every allscores iteration. Texts are
// made from them outside the engine.

#include <cstdint>
#include <functional>
#include <vector>

#include "board/position.h"

enum class InfoKind {
    ROOT_SEARCH,  // one root search of an iteration: `bound` is '>' or '<'
    ITERATION,    // a finished iteration: `bound` is '='
    ALLSCORES,    // a finished allscores iteration: `scores` is filled
};

struct ScoredMove {
    Move move;
    int score = 0;  // Black's point of view
};

struct SearchInfo {
    InfoKind kind = InfoKind::ITERATION;
    Position root;
    Colour side = WHITE;
    char bound = '=';
    int depth = 0;
    int score = 0;  // Black's point of view
    double average_leaf_ply = 0;
    int selective_depth = 0;
    std::uint64_t nodes = 0;
    std::uint64_t db_probes = 0;
    double seconds = 0;           // since the search started; never 0
    Move best;                    // the best root move so far
    std::vector<Move> pv;         // the best move and the table's line after it; empty below depth 6
    std::vector<ScoredMove> scores;  // allscores: every root move, best first
};

// Called on the search thread with every report.
using InfoSink = std::function<void(const SearchInfo &info)>;
