#pragma once
// Runs the engine over a shot table and tells, for each position, whether
// the key move was the engine's choice within each budget of time and of
// nodes. A search with a budget plays the best move of its last finished
// iteration, so one search to the largest budget gives every smaller one:
// the choice within a budget is that of the last iteration finished within
// it. Node budgets give the same answer on any machine; time budgets depend
// on its speed and load.

#include <cstdint>
#include <vector>

#include "search/engine.h"
#include "training/shot_suite.h"

struct ShotBudgets {
    std::vector<double> seconds;
    std::vector<std::uint64_t> nodes;
};

// One finished iteration of a search.
struct IterationMark {
    int depth = 0;
    double seconds = 0;
    std::uint64_t nodes = 0;
    bool key = false;  // its best move is the key move
    int score = 0;     // for the side to move
};

struct ShotOutcome {
    std::vector<bool> solved_in_seconds;  // one per time budget
    std::vector<bool> solved_in_nodes;    // one per node budget
    // The first iteration from which every later one chose the key move, in
    // the node-limited search (depth 0: never) and in the timed one (-1: never).
    int found_depth = 0;
    std::uint64_t found_nodes = 0;
    double found_seconds = -1;
    // The last iteration of the node-limited search (of the timed one when
    // there are no node budgets).
    Move best;
    int score = 0;  // for the side to move
    int depth = 0;
};

// Whether the last iteration that `within` accepts chose the key move;
// false when it accepts none. `marks` are in the order the search made them.
template <typename Within>
bool key_chosen_within(const std::vector<IterationMark> &marks, Within within) {
    bool key = false;
    for (const IterationMark &m : marks)
        if (within(m)) key = m.key;
    return key;
}

// Index of the first mark from which every mark chose the key move; -1 when
// the last one did not.
int first_stable_key(const std::vector<IterationMark> &marks);

// Searches `shot` on `engine` (one thread, its table emptied before each
// search): once to the largest time budget, once to the largest node budget.
ShotOutcome run_shot(Engine &engine, const ShotEntry &shot, const ShotBudgets &budgets);
