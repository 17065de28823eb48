#pragma once
// Iterative deepening with a bound-convergence window and time control.
// Iteration depths, like the maximum depth, count whole plies.

#include <vector>

#include "board/move_list.h"
#include "search/search_info.h"
#include "search/search_state.h"

struct SearchContext;
struct HashTable;

struct BoundWindow {
    int max_step = 128;
    int lower = loss_in(Ply{0});  // the bounds proved so far: none yet
    int upper = win_in(Ply{0});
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
    int score = 0;        // Black's point of view
    int best_index = 0;   // into the root move list
    int depth = 0;        // last completed iteration, in plies
    SearchInfo last;      // of the last completed iteration
};

// Deepens until the maximum depth, the time or the stop word ends it,
// reporting every root search and every iteration to `on_info`.
DriverResult iterate(SearchContext &c, const SearchNode &root, const MoveList &moves, int max_depth,
                     const InfoSink &on_info);

// The best move and what the table says follows it after an iteration of
// `iteration` plies: up to min(iteration + iteration / 5, 10) further moves.
std::vector<Move> principal_variation(HashTable &table, Colour side, const Move &best, int iteration);

// The counters of the threads in use, for a report.
SearchInfo search_info(const SearchContext &c, InfoKind kind, const SearchNode &root);
