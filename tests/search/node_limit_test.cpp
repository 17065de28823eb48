// A node budget ends a search by itself, the same way on any machine.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/engine.h"
#include "search/search_state.h"
#include "engine_fixture.h"

namespace {

const char *const MIDDLE_GAME =
    "W:W27,28,30,32,33,34,35,36,37,38,39,40,41,43,44,48:B6,7,8,9,11,12,13,14,15,16,17,18,19,20,22,24";

// One thread, an empty table, no time limit worth the name.
SearchRun node_limited(std::uint64_t nodes) {
    Engine &engine = test_engine();
    engine.set_threads(1);
    engine.clear_table();
    SearchLimits l;
    l.time_per_move = 1e6;
    l.analysis = true;
    l.book = false;
    l.nodes = nodes;
    return run_search(engine, MIDDLE_GAME, l);
}

TEST(NodeLimit, StopsSoonAfterTheBudgetAndRepeatsExactly) {
    const std::uint64_t budget = 300000;
    const SearchRun first = node_limited(budget);
    const std::uint64_t nodes = test_engine().nodes();
    // The budget is read with the clock, every 2000 nodes of the thread.
    EXPECT_GE(nodes, budget);
    EXPECT_LT(nodes, budget + 2 * CLOCK_CHECK_NODES);
    ASSERT_FALSE(first.infos.empty());
    EXPECT_LE(first.infos.back().nodes, budget);  // the last finished iteration fits the budget

    const SearchRun second = node_limited(budget);
    EXPECT_EQ(test_engine().nodes(), nodes);
    EXPECT_EQ(second.completed_depths(), first.completed_depths());
    EXPECT_TRUE(second.result.best == first.result.best);
    EXPECT_EQ(second.result.score, first.result.score);
}

TEST(NodeLimit, IterationsBelowFiveFinishWhateverTheBudget) {
    const SearchRun run = node_limited(1);
    const std::vector<int> depths = run.completed_depths();
    ASSERT_GE(depths.size(), 4u);
    EXPECT_EQ(std::vector<int>(depths.begin(), depths.begin() + 4), (std::vector<int>{1, 2, 3, 4}));
    // From depth 5 on the next reading of the budget stops the search.
    std::uint64_t after_depth_4 = 0;
    for (const SearchInfo &i : run.infos)
        if (i.kind == InfoKind::ITERATION && i.depth == 4) after_depth_4 = i.nodes;
    EXPECT_LT(test_engine().nodes(), after_depth_4 + 2 * CLOCK_CHECK_NODES);
}

}  // namespace
