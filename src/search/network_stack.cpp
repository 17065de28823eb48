/*
 * Scores a node while recomputing as little as it can. It climbs through the parents to an entry
 * that is still right, or refreshes one in full where the chain ends, then updates the entries on
 * the way down. Entries change in place, so each thread needs its own stack.
 */
#include "search/network_stack.h"

#include "eval/network_score.h"

int network_node_score(const Network &net, NetworkStack &stack, const SearchNode &node, Ply ply) {
    // Up the chain of parents to the nearest entry that holds its node's position.
    const SearchNode *pending[MAX_PLY.count];
    int waiting = 0;
    const SearchNode *n = &node;
    int p = ply.count;
    // The entry may be left from another branch, hence the comparison. If a node at ply 5 finds
    // ply 3 right, 4 is updated from 3, then 5 from 4.
    while (!(stack.plies[p].valid && stack.plies[p].position == n->position)) {
        if (p == 0 || !n->parent) {
            refresh_accumulator(net, n->position, stack.plies[p].acc);
            stack.plies[p].position = n->position;
            stack.plies[p].valid = true;
            break;
        }
        pending[waiting++] = n;
        n = n->parent;
        --p;
    }
    // Down again, each entry from the one above it.
    while (waiting > 0) {
        const SearchNode *child = pending[--waiting];
        NetworkPly &above = stack.plies[p];
        NetworkPly &below = stack.plies[p + 1];
        update_accumulator(net, above.position, child->position, above.acc, below.acc);
        below.position = child->position;
        below.valid = true;
        ++p;
    }
    return network_score(net, stack.plies[ply.count].acc, node.position, node.side);
}

std::vector<NetworkStack> network_stacks(const Network *net, int threads) {
    std::vector<NetworkStack> stacks;
    if (!net) return stacks;
    stacks.resize(static_cast<std::size_t>(threads));
    for (NetworkStack &s : stacks) s.plies.resize(static_cast<std::size_t>(MAX_PLY.count));
    return stacks;
}
