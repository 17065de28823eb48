#pragma once
// The network evaluation inside the search: each search thread keeps one
// accumulator per ply, the one of a node computed from its parent's by the
// squares its move changed. Only the root (or a node whose chain of parents
// ends) is computed in full. An entry remembers its position, so a node
// whose parents were never evaluated brings their entries up to date on
// the way down, and an entry still holding the same position is reused.

#include <vector>

#include "eval/accumulator.h"
#include "search/depth.h"
#include "search/search_state.h"

struct NetworkPly {
    Position position;
    bool valid = false;
    Accumulator acc;
};

struct NetworkStack {
    std::vector<NetworkPly> plies;  // MAX_PLY entries, by ply from the root
};

// The network's score of `node` at `ply` (its parent at ply - 1, and so on up
// to the root at ply 0), for the side to move.
int network_node_score(const Network &net, NetworkStack &stack, const SearchNode &node, Ply ply);

// Stacks for `threads` search threads when `net` is given, none otherwise.
std::vector<NetworkStack> network_stacks(const Network *net, int threads);
