#include "search/driver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/languages.h"
#include "board/movegen.h"
#include "board/move_text.h"
#include "search/hash_table.h"
#include "search/search.h"

namespace {

struct Counters {
    std::uint64_t nodes = 0, leaves = 0, leaf_ply_sum = 0;
};

Counters sum_counters() {
    const SearchShared &s = search_shared();
    Counters c;
    for (int i = 0; i < s.threads; ++i) {
        c.nodes += s.thread[i].nodes;
        c.leaves += s.thread[i].leaves;
        c.leaf_ply_sum += s.thread[i].leaf_ply_sum;
    }
    return c;
}

double average_leaf_ply(const Counters &c) {
    return c.leaves ? static_cast<double>(c.leaf_ply_sum) / static_cast<double>(c.leaves) : 0.0;
}

void reset_leaf_counters() {
    SearchShared &s = search_shared();
    for (int i = 0; i < MAX_THREADS; ++i) {
        s.thread[i].leaves = 0;
        s.thread[i].leaf_ply_sum = 0;
    }
}

void write_info(char *text, char sign, int value, int depth, const std::string &pv) {
    const SearchShared &s = search_shared();
    const Counters c = sum_counters();
    const double seconds = elapsed_seconds();
    std::snprintf(text, 2000, "%s%c%d,  %s %d/%.1f/%d,  %.1f %s,  %.0f %s,  %s", language_text(234).c_str(), sign,
                  value, language_text(235).c_str(), depth, average_leaf_ply(c),
                  s.selective_depth.load(std::memory_order_relaxed), seconds, language_text(238).c_str(),
                  static_cast<double>(c.nodes) / (seconds * 1000.0), language_text(236).c_str(), pv.c_str());
    if (s.on_info) s.on_info(text);
}

std::string log_line(const Position &root, const Move &best, int score, int depth, const std::string &pv) {
    const SearchShared &s = search_shared();
    const Counters c = sum_counters();
    const double seconds = elapsed_seconds();
    char move[32], line[2400];
    std::snprintf(line, sizeof line, "best %s, value %d, depth %d/%.1f/%d, nodes %llu, time %.3f, %.0f kN/s, db %u, %s\n",
                  move_text(root, best, move), score, depth, average_leaf_ply(c),
                  s.selective_depth.load(std::memory_order_relaxed), static_cast<unsigned long long>(c.nodes),
                  seconds, static_cast<double>(c.nodes) / (seconds * 1000.0),
                  static_cast<unsigned>(s.db_probes.load(std::memory_order_relaxed)), pv.c_str());
    return line;
}

}  // namespace

BoundWindow start_window(int guess) {
    BoundWindow w;
    w.beta = guess;
    w.alpha = guess - 1;
    return w;
}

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

std::string principal_variation_text(const Position &root, int side, const Move &best, int depth) {
    char move[32];
    std::string pv = language_text(237) + " " + move_text(root, best, move);
    const int more = std::min(depth + depth / 5, 10);
    Position p = best;
    int s = side ^ 1;
    std::uint64_t seen[16];
    int count = 0;
    for (int i = 0; i < more; ++i) {
        const HashKey key = hash_key(p, s);
        HashEntry e;
        if (!probe_hash(key, e)) break;
        const std::uint64_t both = (std::uint64_t{key.key0} << 32) | key.key1;
        if (std::find(seen, seen + count, both) != seen + count) break;
        seen[count++] = both;
        MoveList list;
        if (generate_moves(p, s, list) == 0) break;
        const int index = entry_move(e.data);
        if (index >= list.count) break;
        pv += " ";
        pv += move_text(p, list.moves[index], move);
        p = list.moves[index];
        s ^= 1;
    }
    return pv;
}

DriverResult iterate(const SearchNode &root, const MoveList &moves, char *text, int max_depth) {
    SearchShared &s = search_shared();
    DriverResult result;
    int guess = 0;
    int current_best = 0;
    for (int depth = 1;;) {
        s.iteration_depth.store(depth, std::memory_order_relaxed);
        s.selective_depth.store(0, std::memory_order_relaxed);
        reset_leaf_counters();
        if (depth >= 6 && (depth > max_depth || elapsed_seconds() > s.limits.soft)) break;
        BoundWindow w = start_window(guess);
        int bound = 0;
        bool abandoned = false;
        do {
            int index = current_best;
            const int beta_before = w.beta;
            const int v = root_search(root, moves, w.alpha, w.beta, index);
            if (v == STOPPED_SCORE) {
                abandoned = true;
                break;
            }
            if (root.side == BLACK ? v > w.alpha : v < w.beta) current_best = index;
            bound = update_window(w, v);
            const std::string pv =
                depth >= 6 ? principal_variation_text(root.position, root.side, moves.moves[current_best], depth) : "";
            write_info(text, v >= beta_before ? '>' : '<', bound, depth, pv);
            if (depth >= 8) walk_principal_variation(moves.moves[current_best], root.side ^ 1, depth + depth / 5, nullptr);
        } while (w.lower < w.upper);
        if (abandoned) break;
        guess = bound;
        result.score = bound;
        result.best_index = current_best;
        result.depth = depth;
        const std::string pv =
            depth >= 6 ? principal_variation_text(root.position, root.side, moves.moves[current_best], depth) : "";
        result.log_line = log_line(root.position, moves.moves[current_best], bound, depth, pv);
        write_info(text, '=', bound, depth, pv);
        if (s.depth_limit > 0 && depth >= s.depth_limit) break;
        const double elapsed = elapsed_seconds();
        if (elapsed <= s.limits.double_step) depth += 2;
        else if (elapsed < s.limits.soft) depth += 1;
        else break;
        if (s.depth_limit > 0) depth = std::min(depth, s.depth_limit);
    }
    return result;
}
