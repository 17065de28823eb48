// The network evaluation in the search: the per-ply accumulators give the
// score of a full computation whatever order the nodes are evaluated in, and
// an engine given a network searches with it.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

#include "board/movegen.h"
#include "eval/network_init.h"
#include "eval/network_score.h"
#include "engine_fixture.h"
#include "search/network_stack.h"

namespace {

struct TreeNode {
    SearchNode node;
    Ply ply;
};

// A random tree below the start position in depth-first order; the deque
// keeps every node where its children's parent pointers expect it.
void grow(std::deque<TreeNode> &tree, std::size_t at, int depth, std::mt19937 &rng) {
    if (depth == 0) return;
    MoveList list;
    const int n = generate_moves(tree[at].node.position, tree[at].node.side, list);
    for (int k = 0; k < 3 && n > 0; ++k) {
        const Move &m = list.moves[std::uniform_int_distribution<int>(0, n - 1)(rng)];
        const bool captures = bit_count(m.black | m.white) < bit_count(tree[at].node.position.black | tree[at].node.position.white);
        tree.push_back({make_child(tree[at].node, m, captures), tree[at].ply + 1});
        grow(tree, tree.size() - 1, depth - 1, rng);
    }
}

int full_score(const Network &net, const SearchNode &n) {
    Accumulator acc;
    refresh_accumulator(net, n.position, acc);
    return network_score(net, acc, n.position, n.side);
}

TEST(NetworkStack, ScoresEqualAFullComputationInAnyOrder) {
    const Network net = random_network(12);
    std::mt19937 rng(4);
    for (int round = 0; round < 4; ++round) {
        // Start 30 random plies into a game, so that captures and kings come up below.
        SearchNode start{start_position(), static_cast<Colour>(START_SIDE), 0, nullptr};
        for (int i = 0; i < 30 + 10 * round; ++i) {
            MoveList list;
            const int n = generate_moves(start.position, start.side, list);
            if (n == 0) break;
            start.position = list.moves[std::uniform_int_distribution<int>(0, n - 1)(rng)];
            start.side = opponent(start.side);
        }
        std::deque<TreeNode> tree{{start, Ply{0}}};
        grow(tree, 0, 7, rng);
        std::vector<std::size_t> order(tree.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        NetworkStack walk = network_stacks(&net, 1)[0];
        NetworkStack jumps = network_stacks(&net, 1)[0];
        std::vector<std::size_t> shuffled = order;
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        for (std::size_t k = 0; k < order.size(); ++k) {
            // Depth-first, evaluating about a third of the nodes as the search
            // would (skipping parents); and in random order, as a helper thread
            // jumping between split points.
            const TreeNode &a = tree[order[k]];
            if (rng() % 3 == 0) {
                ASSERT_EQ(network_node_score(net, walk, a.node, a.ply), full_score(net, a.node)) << k;
            }
            const TreeNode &b = tree[shuffled[k]];
            ASSERT_EQ(network_node_score(net, jumps, b.node, b.ply), full_score(net, b.node)) << k;
        }
    }
}

TEST(NetworkSearch, EngineWithANetworkScoresWithIt) {
    auto net = std::make_shared<Network>(random_network(7));
    Engine engine(single_thread_config(shipped_weights(), 4));
    engine.set_network(net);
    // From the start no capture comes up within two plies: a one-ply search
    // is the best of White's moves by the network's score of the reply position.
    const Position start = start_position();
    MoveList list;
    const int n = generate_moves(start, START_SIDE, list);
    int black_view = 1 << 20;
    for (int i = 0; i < n; ++i) {
        const SearchNode child{list.moves[i], BLACK, 0, nullptr};
        black_view = std::min(black_view, full_score(*net, child));
    }
    const SearchRun with_network = run_search(engine, "W:W31-50:B1-20", fixed_depth_limits(1));
    EXPECT_EQ(with_network.result.score, black_view);
    engine.set_network(nullptr);
    engine.clear_table();
    Engine pattern(single_thread_config(shipped_weights(), 4));
    const SearchRun back = run_search(engine, "W:W31-50:B1-20", fixed_depth_limits(6));
    const SearchRun plain = run_search(pattern, "W:W31-50:B1-20", fixed_depth_limits(6));
    EXPECT_EQ(back.result.score, plain.result.score);
    EXPECT_EQ(engine.nodes(), pattern.nodes());
}

}  // namespace
