#pragma once
// Iterative deepening with a bound-convergence window and time control.

#include <string>

#include "board/move_list.h"
#include "search/search_state.h"

struct BoundWindow {
    int max_step = 128;
    int lower = -4000;
    int upper = 4000;
    int alpha = -1;
    int beta = 0;
    int step = 1;
    int mode = 2;
};

// Starts a window around the guess g.
BoundWindow start_window(int guess);
// Applies one root search result; returns the new bound.
int update_window(BoundWindow &w, int v);

struct DriverResult {
    int score = 0;         // Black's point of view
    int best_index = 0;    // into the root move list
    int depth = 0;         // last completed iteration
    std::string log_line;  // of the last completed iteration
};

// Deepens until the maximum depth, the time or the stop word ends it.
// `text` (at least 2000 characters) receives the information lines.
DriverResult iterate(const SearchNode &root, const MoveList &moves, char *text, int max_depth);

// "pv <move> <move> ...": the best move and what the table says follows it.
std::string principal_variation_text(const Position &root, int side, const Move &best, int depth);
