/*
 * Builds the run of game positions that could still recur, as search nodes linked from newest to
 * oldest. The links point into the vector itself, so a copied vector would still refer to the
 * original's nodes.
 */
#include "game/repetition_history.h"

#include <algorithm>

namespace {

// A man that moves or promotes leaves its square in the men's set, while a quiet king move changes
// neither set.
bool irreversible_step(const Position &before, const Position &after) {
    if (bit_count(after.black | after.white) < bit_count(before.black | before.white)) return true;
    const Bitboard black_men = before.black & ~before.kings, white_men = before.white & ~before.kings;
    const Bitboard black_after = after.black & ~after.kings, white_after = after.white & ~after.kings;
    return (black_men & ~black_after) != 0 || (white_men & ~white_after) != 0;
}

}  // namespace

std::vector<SearchNode> repetition_history(const GameHistory &h) {
    std::vector<SearchNode> nodes;
    // The clamp makes a history_pos of 0 read entry 0, so the result is never empty.
    const int last = std::clamp(h.history_pos, 1, MAX_HISTORY) - 1;
    for (int i = last; i >= 0; --i) {
        SearchNode n;
        n.position = h.entries[i].position;
        n.side = static_cast<Colour>(h.entries[i].side_to_move);
        nodes.push_back(n);
        if (i > 0 && irreversible_step(h.entries[i - 1].position, h.entries[i].position)) break;
    }
    std::reverse(nodes.begin(), nodes.end());
    // Links are set only after sorting, because growing or reversing the vector would spoil them.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].reversible = static_cast<int>(i);
        nodes[i].parent = i ? &nodes[i - 1] : nullptr;
    }
    return nodes;
}

void extend_repetition_history(std::vector<SearchNode> &nodes, const Position &p, int side) {
    if (!nodes.empty() && irreversible_step(nodes.back().position, p)) nodes.clear();
    SearchNode n;
    n.position = p;
    n.side = static_cast<Colour>(side);
    n.reversible = static_cast<int>(nodes.size());
    nodes.push_back(n);
    // push_back may move the whole array, so every link is renewed.
    for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i].parent = i ? &nodes[i - 1] : nullptr;
}
