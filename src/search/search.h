#pragma once
// The recursive search: root move loop, interior nodes, the horizon and the
// capture search. Scores inside are from the side to move's point of view;
// the root search takes and returns Black's point of view.

#include "board/move_list.h"
#include "search/search_state.h"

struct SearchContext;

// Searches the root moves at the current iteration depth with the window
// (alpha, beta) from Black's point of view. `best_index` holds the previous
// best move on entry and the new one on return. Returns STOPPED_SCORE when
// the search was stopped.
int root_search(SearchContext &c, const SearchNode &root, const MoveList &moves, int alpha, int beta, int &best_index);

int node_search(SearchContext &c, const SearchNode &node, Ply ply, Depth depth, int alpha, int beta, bool prune, int thread);
int horizon_search(SearchContext &c, const SearchNode &node, Ply ply, Depth depth, int alpha, int beta, int thread);
int capture_search(SearchContext &c, const SearchNode &node, Ply ply, int alpha, int beta, int thread);

// Starts loading the table bucket of the position `move` leads to, so that
// the child's probe finds it in the cache (called one move ahead).
void prefetch_child(const SearchContext &c, const SearchNode &node, const Move &move);

// The late-move reduction of the `number`th move tried (1 for the first) at
// a node of `depth`: none at shallow depths, for captures and for
// promotions; less at a protected node.
inline Depth late_move_reduction(Depth depth, bool capture_node, bool promotion, bool protected_node, int number) {
    if (depth < plies(2) || capture_node || promotion) return Depth{};
    if (protected_node) return number >= 5 ? ONE_PLY : Depth{};
    return number >= 5 ? plies(2) : (number >= 2 ? ONE_PLY : Depth{});
}

// Database draw score by material balance, for the side to move.
int database_draw_score(const Position &p, Colour side);
