/*
 * Searches a shot position at most twice, once per kind of budget, and answers the smaller budgets
 * from the record of the largest. marked_search prepares the task and lets its callback store one
 * mark per finished iteration. run_shot then scans those marks for each budget, and
 * first_stable_key finds where the key move settled.
 */
#include "training/shot_run.h"

#include <algorithm>

namespace {

struct MarkedSearch {
    std::vector<IterationMark> marks;
    SearchResult result;
};

MarkedSearch marked_search(Engine &engine, const ShotEntry &shot, SearchTask &task, const TimeLimits *limits) {
    MarkedSearch run;
    task.position = shot.position;
    task.side = static_cast<Colour>(shot.side);
    // The callback writes into the local run by reference, so the task must not be searched again
    // after this function returns; run_shot builds a new task for each search.
    task.on_info = [&](const SearchInfo &info) {
        if (info.kind != InfoKind::ITERATION) return;
        IterationMark m;
        m.depth = info.depth;
        m.seconds = info.seconds;
        m.nodes = info.nodes;
        m.key = info.best == shot.key;
        m.score = shot.side == BLACK ? info.score : -info.score;
        run.marks.push_back(m);
    };
    engine.set_threads(1);
    engine.clear_table();
    if (limits) task.time_limits = *limits;
    run.result = engine.search(task);
    return run;
}

// Analysis limits: no book, no double depth steps, no depth cap.
SearchLimits analysis_limits() {
    SearchLimits l;
    l.time_per_move = 1e9;
    l.analysis = true;
    l.book = false;
    return l;
}

// Without a finished iteration the best move is still taken, while score and depth keep what they
// held.
void take_final(ShotOutcome &o, const MarkedSearch &run) {
    o.best = run.result.best;
    if (run.marks.empty()) return;
    o.score = run.marks.back().score;
    o.depth = run.marks.back().depth;
}

}  // namespace

int first_stable_key(const std::vector<IterationMark> &marks) {
    int first = -1;
    // Walks back from the end and stops at the first mark without the key move: for no, yes, no,
    // yes, yes it returns 3, not 1. An empty list gives -1.
    for (int i = static_cast<int>(marks.size()) - 1; i >= 0 && marks[i].key; --i) first = i;
    return first;
}

ShotOutcome run_shot(Engine &engine, const ShotEntry &shot, const ShotBudgets &budgets) {
    ShotOutcome o;
    if (!budgets.seconds.empty()) {
        const double most = *std::max_element(budgets.seconds.begin(), budgets.seconds.end());
        SearchTask task;
        task.limits = analysis_limits();
        const TimeLimits limits{most, most, 0.0, most};
        const MarkedSearch run = marked_search(engine, shot, task, &limits);
        for (double t : budgets.seconds)
            o.solved_in_seconds.push_back(key_chosen_within(run.marks, [t](const IterationMark &m) { return m.seconds <= t; }));
        const int first = first_stable_key(run.marks);
        if (first >= 0) o.found_seconds = run.marks[first].seconds;
        take_final(o, run);
    }
    if (!budgets.nodes.empty()) {
        SearchTask task;
        task.limits = analysis_limits();
        task.limits.nodes = *std::max_element(budgets.nodes.begin(), budgets.nodes.end());
        const MarkedSearch run = marked_search(engine, shot, task, nullptr);
        for (std::uint64_t n : budgets.nodes)
            o.solved_in_nodes.push_back(key_chosen_within(run.marks, [n](const IterationMark &m) { return m.nodes <= n; }));
        const int first = first_stable_key(run.marks);
        if (first >= 0) {
            o.found_depth = run.marks[first].depth;
            o.found_nodes = run.marks[first].nodes;
        }
        // Coming second, this puts the node-limited result over that of the timed search.
        take_final(o, run);
    }
    return o;
}
