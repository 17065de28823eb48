/*
 * Searches the root at growing depths and closes in on the exact score with windows one point
 * wide. An iteration starts from the previous score; its root searches prove lower or upper
 * bounds, and the window moves until the two bounds meet. Scores are from Black's point of view
 * whichever side is to move. A result is recorded only once the bounds have met, so a stopped
 * iteration leaves the move and score of the one before.
 */
#include "search/driver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "board/movegen.h"
#include "search/hash_table.h"
#include "search/search.h"
#include "search/search_context.h"

namespace {

// Node counts are left alone here: they run on over the whole search, while the average leaf ply
// describes one iteration.
void reset_leaf_counters(SearchShared &s) {
    for (int i = 0; i < MAX_THREADS; ++i) {
        s.thread[i].leaves.clear();
        s.thread[i].leaf_ply_sum.clear();
    }
}

void report(const InfoSink &on_info, const SearchInfo &info) {
    if (on_info) on_info(info);
}

}  // namespace

BoundWindow start_window(int guess) {
    BoundWindow w;
    w.beta = guess;
    w.alpha = guess - 1;
    return w;
}

// From a guess of 0, a result of 30 makes 30 the lower bound and, with the upper bound still far
// off, the step 2, so the next window is 30 to 31. Another 30 then fails low, the upper bound
// becomes 30 and the loop in iterate ends.
int update_window(BoundWindow &w, int v) {
    int d;
    if (v >= w.beta) {
        w.lower = std::min(v, w.upper);
        d = w.lower;
    } else {
        w.upper = std::max(v, w.lower);
        d = w.upper;
    }
    const int gap = (w.upper - w.lower) / 2;
    // The step grows to at most double the last one, held down by a tenth of the bound, half the
    // gap and max_step. The floor of 2 keeps beta above the lower bound: with bounds 30 and 31,
    // beta is 31 and one more search decides.
    w.step = std::max(2, std::min({std::abs(d) / 10, 2 * w.step, gap, w.max_step}));
    if (v >= w.beta) {
        w.beta = w.lower + w.step - 1;
        w.alpha = w.beta - 1;
    } else {
        w.alpha = w.upper - w.step + 1;
        w.beta = w.alpha + 1;
    }
    return d;
}

SearchInfo search_info(const SearchContext &c, InfoKind kind, const SearchNode &root) {
    const SearchShared &s = c.shared;
    SearchInfo info;
    info.kind = kind;
    info.root = root.position;
    info.side = root.side;
    std::uint64_t leaves = 0, leaf_ply_sum = 0;
    for (int i = 0; i < s.threads; ++i) {
        info.nodes += s.thread[i].nodes.get();
        leaves += s.thread[i].leaves.get();
        leaf_ply_sum += s.thread[i].leaf_ply_sum.get();
    }
    info.average_leaf_ply = leaves ? static_cast<double>(leaf_ply_sum) / static_cast<double>(leaves) : 0.0;
    info.selective_depth = s.selective_depth.load(std::memory_order_relaxed);
    info.db_probes = s.db_probes.load(std::memory_order_relaxed);
    info.seconds = elapsed_seconds(s);
    return info;
}

std::vector<Move> principal_variation(HashTable &table, Colour side, const Move &best, int iteration) {
    std::vector<Move> pv{best};
    // The cap of 10 also keeps `seen` within its 16 slots; iteration 6 allows 7 further moves.
    const int more = std::min(iteration + iteration / 5, 10);
    Position p = best;
    Colour s = opponent(side);
    std::uint64_t seen[16];
    int count = 0;
    for (int i = 0; i < more; ++i) {
        const HashKey key = hash_key(p, s);
        HashEntry e;
        if (!probe_hash(table, key, e)) break;
        const std::uint64_t both = (std::uint64_t{key.key0} << 32) | key.key1;
        // Table moves can lead back to a position already on the line, which would repeat until
        // the cap.
        if (std::find(seen, seen + count, both) != seen + count) break;
        seen[count++] = both;
        MoveList list;
        if (generate_moves(p, s, list) == 0) break;
        const int index = entry_move(e.data);
        if (index >= list.count) break;
        pv.push_back(list.moves[index]);
        p = list.moves[index];
        s = opponent(s);
    }
    return pv;
}

DriverResult iterate(SearchContext &c, const SearchNode &root, const MoveList &moves, int max_depth,
                     const InfoSink &on_info) {
    SearchShared &s = c.shared;
    DriverResult result;
    int guess = 0;
    int current_best = 0;
    for (int iteration = 1;;) {
        s.iteration_depth.store(iteration, std::memory_order_relaxed);
        s.selective_depth.store(0, std::memory_order_relaxed);
        reset_leaf_counters(s);
        // Below iteration 6 this test is skipped, so even a maximum depth of 1 gets the shallow
        // iterations.
        if (iteration >= 6 && (iteration > max_depth || elapsed_seconds(s) > s.limits.soft)) break;
        BoundWindow w = start_window(guess);
        int bound = 0;
        bool abandoned = false;
        do {
            int index = current_best;
            const int beta_before = w.beta;
            const int v = root_search(c, root, moves, w.alpha, w.beta, index);
            if (v == STOPPED_SCORE) {
                abandoned = true;
                break;
            }
            // A one-point window proves a move only when the side to move does well: Black above
            // alpha, White below beta. Otherwise the earlier choice stands.
            if (root.side == BLACK ? v > w.alpha : v < w.beta) current_best = index;
            bound = update_window(w, v);
            SearchInfo info = search_info(c, InfoKind::ROOT_SEARCH, root);
            info.bound = v >= beta_before ? '>' : '<';
            info.score = bound;
            info.depth = iteration;
            info.best = moves.moves[current_best];
            if (iteration >= 6) info.pv = principal_variation(c.table, root.side, info.best, iteration);
            report(on_info, info);
            if (iteration >= 8)
                walk_principal_variation(c.table, moves.moves[current_best], opponent(root.side), iteration + iteration / 5, nullptr);
        } while (w.lower < w.upper);
        if (abandoned) break;
        guess = bound;
        result.score = bound;
        result.best_index = current_best;
        result.depth = iteration;
        SearchInfo info = search_info(c, InfoKind::ITERATION, root);
        info.bound = '=';
        info.score = bound;
        info.depth = iteration;
        info.best = moves.moves[current_best];
        if (iteration >= 6) info.pv = principal_variation(c.table, root.side, info.best, iteration);
        result.last = info;
        report(on_info, info);
        if (s.depth_limit > 0 && iteration >= s.depth_limit) break;
        const double elapsed = elapsed_seconds(s);
        if (elapsed <= s.limits.double_step) iteration += 2;
        else if (elapsed < s.limits.soft) iteration += 1;
        else break;
        // With a limit of 6, a double step from 5 would give 7; this makes it 6.
        if (s.depth_limit > 0) iteration = std::min(iteration, s.depth_limit);
    }
    return result;
}
