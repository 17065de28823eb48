#include "search/allscores.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/languages.h"
#include "app/log.h"
#include "board/move_text.h"
#include "search/driver.h"
#include "search/engine.h"
#include "search/search.h"

namespace {

std::uint64_t total_nodes() {
    std::uint64_t n = 0;
    for (const ThreadRecord &t : search_shared().thread) n += t.nodes.get();
    return n;
}

void reset_leaf_counters() {
    for (ThreadRecord &t : search_shared().thread) {
        t.leaves.clear();
        t.leaf_ply_sum.clear();
    }
}

void reprotect(const AllscoresRecord &r) {
    for (const WalkedEntry &e : r.protected_entries) protect_and_store_hash(e.key, e.data);
}

// Scores one root move at the current depth; false when the search stopped.
bool score_move(const SearchNode &root, AllscoresRecord &r, int depth) {
    MoveList single;
    single.count = 1;
    single.moves[0] = r.move;
    BoundWindow w = start_window(r.score);
    if (depth > 8) reprotect(r);
    std::vector<WalkedEntry> walked;
    do {
        int index = 0;
        const int v = root_search(root, single, w.alpha, w.beta, index);
        if (v == STOPPED_SCORE) return false;
        r.score = v;
        r.score = update_window(w, v);
        if (depth > 7) walk_principal_variation(r.move, root.side ^ 1, depth + depth / 5, &walked);
    } while (w.lower < w.upper);
    if (depth > 7) {
        for (const WalkedEntry &e : walked) unprotect_hash(e.key);
        r.protected_entries = std::move(walked);
    }
    return true;
}

std::string score_list(const Position &root, const std::vector<AllscoresRecord> &records) {
    std::string list;
    char move[32], item[64];
    for (const AllscoresRecord &r : records) {
        std::snprintf(item, sizeof item, "%s,%d  ", move_text(root, r.move, move), r.score);
        list += item;
    }
    return list;
}

}  // namespace

void sort_allscores(std::vector<AllscoresRecord> &records, int side) {
    std::stable_sort(records.begin(), records.end(), [side](const AllscoresRecord &a, const AllscoresRecord &b) {
        return side == BLACK ? a.score > b.score : a.score < b.score;
    });
}

AllscoresResult allscores_iterate(const SearchNode &root, const MoveList &moves, char *text, int max_depth,
                                  int flags) {
    SearchShared &s = search_shared();
    std::vector<AllscoresRecord> records(moves.count);
    for (int i = 0; i < moves.count; ++i) {
        records[i].move = moves.moves[i];
        records[i].side = root.side;
        records[i].index = i;
    }
    AllscoresResult result;
    std::string log_line;
    int depth = 1;
    for (;;) {
        s.iteration_depth.store(depth, std::memory_order_relaxed);
        s.selective_depth.store(0, std::memory_order_relaxed);
        reset_leaf_counters();
        bool stopped = false;
        for (AllscoresRecord &r : records) {
            if (!score_move(root, r, depth)) {
                stopped = true;
                break;
            }
        }
        if (stopped) {
            for (AllscoresRecord &r : records) r.score = r.previous_score;
            break;
        }
        for (AllscoresRecord &r : records) r.previous_score = r.score;
        sort_allscores(records, root.side);
        result.depth = depth;
        const std::string list = score_list(root.position, records);
        const double seconds = elapsed_seconds();
        char line[2400];
        std::snprintf(line, sizeof line, "time %.2fs, depth %d, nodes %llu, %s\n", seconds, depth,
                      static_cast<unsigned long long>(total_nodes()), list.c_str());
        log_line = line;
        std::snprintf(text, 2000, "%s %d,  %.1f %s,  %s", language_text(235).c_str(), depth, seconds,
                      language_text(238).c_str(), list.c_str());
        if (s.on_info) s.on_info(text);
        if (depth > max_depth && depth > 5) break;
        if (s.depth_limit > 0 && depth >= s.depth_limit) break;
        if (seconds <= s.limits.double_step) depth += 2;
        else if (seconds < s.limits.soft) depth += 1;
        else break;
        if (s.depth_limit > 0) depth = std::min(depth, s.depth_limit);
    }
    const AllscoresRecord &first = records.front();
    result.score = first.score;
    result.best_index = first.index;
    if (!(flags & GM_FAST) && !log_line.empty()) log_printf("%s", log_line.c_str());
    if (result.depth > 8) reprotect(first);
    const std::string pv = principal_variation_text(root.position, root.side, first.move, result.depth);
    const std::string shown = std::string(text) + "  " + pv;
    std::snprintf(text, 2000, "%s", shown.c_str());
    if (!(flags & GM_FAST)) log_printf("%s\n", pv.c_str());
    return result;
}
