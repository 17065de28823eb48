/*
 * Scores each root move by a search of its own and deepens all of them together. Every iteration
 * runs through the records in the order of the last sort, then commits the scores, sorts again and
 * reports. A stop in mid-iteration falls back to the last committed scores. The lines found for
 * each move are kept in its record, because all moves share one hash table.
 */
#include "search/allscores.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "search/driver.h"
#include "search/search.h"
#include "search/search_context.h"

namespace {

void reset_leaf_counters(SearchShared &s) {
    for (ThreadRecord &t : s.thread) {
        t.leaves.clear();
        t.leaf_ply_sum.clear();
    }
}

// Puts a move's saved line back into the table; a record without saved entries changes nothing.
void reprotect(HashTable &table, const AllscoresRecord &r) {
    for (const WalkedEntry &e : r.protected_entries) protect_and_store_hash(table, e.key, e.data);
}

// Scores one root move at the current iteration; false when the search stopped.
bool score_move(SearchContext &c, const SearchNode &root, AllscoresRecord &r, int iteration) {
    // A list of one move confines the root search to this move.
    MoveList single;
    single.count = 1;
    single.moves[0] = r.move;
    // The window starts from the move's previous score and is searched again until its lower and
    // upper bounds meet, which makes the score exact.
    BoundWindow w = start_window(r.score);
    if (iteration > 8) reprotect(c.table, r);
    std::vector<WalkedEntry> walked;
    do {
        int index = 0;
        const int v = root_search(c, root, single, w.alpha, w.beta, index);
        if (v == STOPPED_SCORE) return false;
        r.score = v;
        r.score = update_window(w, v);
        // Follows the line from the opponent's reply, to a depth one fifth beyond the iteration:
        // 10 gives 12. The entries of every pass gather in `walked`.
        if (iteration > 7) walk_principal_variation(c.table, r.move, opponent(root.side), iteration + iteration / 5, &walked);
    } while (w.lower < w.upper);
    if (iteration > 7) {
        // The entries are released once the score is settled and kept in the record, from which
        // the next iteration restores them.
        for (const WalkedEntry &e : walked) unprotect_hash(c.table, e.key);
        r.protected_entries = std::move(walked);
    }
    return true;
}

}  // namespace

void sort_allscores(std::vector<AllscoresRecord> &records, Colour side) {
    std::stable_sort(records.begin(), records.end(), [side](const AllscoresRecord &a, const AllscoresRecord &b) {
        return side == BLACK ? a.score > b.score : a.score < b.score;
    });
}

// Needs at least one move, because the front record is read without a check.
AllscoresResult allscores_iterate(SearchContext &c, const SearchNode &root, const MoveList &moves, int max_depth,
                                  const InfoSink &on_info) {
    SearchShared &s = c.shared;
    std::vector<AllscoresRecord> records(moves.count);
    for (int i = 0; i < moves.count; ++i) {
        records[i].move = moves.moves[i];
        records[i].side = root.side;
        // Remembers the place in `moves`, which sorting the records would otherwise lose.
        records[i].index = i;
    }
    AllscoresResult result;
    int iteration = 1;
    for (;;) {
        s.iteration_depth.store(iteration, std::memory_order_relaxed);
        s.selective_depth.store(0, std::memory_order_relaxed);
        // Clears the leaf statistics so that they cover one iteration only.
        reset_leaf_counters(s);
        bool stopped = false;
        for (AllscoresRecord &r : records) {
            if (!score_move(c, root, r, iteration)) {
                stopped = true;
                break;
            }
        }
        if (stopped) {
            // Some moves may already carry scores of the unfinished depth, which do not compare
            // with the rest. A stop during the first iteration leaves all scores 0 and the depth
            // 0.
            for (AllscoresRecord &r : records) r.score = r.previous_score;
            break;
        }
        for (AllscoresRecord &r : records) r.previous_score = r.score;
        // Puts the best move in front for the report and has the next iteration search it first.
        sort_allscores(records, root.side);
        result.depth = iteration;
        SearchInfo info = search_info(c, InfoKind::ALLSCORES, root);
        info.nodes = total_nodes(s);
        info.depth = iteration;
        info.best = records.front().move;
        info.score = records.front().score;
        for (const AllscoresRecord &r : records) info.scores.push_back({r.move, r.score});
        result.last = info;
        if (on_info) on_info(info);
        const double seconds = info.seconds;
        // Tested after a completed iteration: a `max_depth` of 10 ends the run after 11, or after
        // 12 when a double step passes over 11. Small values still reach at least 6 by this test.
        if (iteration > max_depth && iteration > 5) break;
        if (s.depth_limit > 0 && iteration >= s.depth_limit) break;
        // Little time used allows a step of two plies, more time a step of one; from the soft
        // limit on, no new iteration starts.
        if (seconds <= s.limits.double_step) iteration += 2;
        else if (seconds < s.limits.soft) iteration += 1;
        else break;
        // Keeps a double step from passing the limit: from 9 with a limit of 10, the next
        // iteration is 10, not 11.
        if (s.depth_limit > 0) iteration = std::min(iteration, s.depth_limit);
    }
    const AllscoresRecord &first = records.front();
    result.score = first.score;
    result.best_index = first.index;
    // Searches of the other moves may have displaced this line, so it is restored before the
    // variation is read from the table.
    if (result.depth > 8) reprotect(c.table, first);
    result.last.pv = principal_variation(c.table, root.side, first.move, result.depth);
    return result;
}
