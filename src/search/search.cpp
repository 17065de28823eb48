/*
 * Finds the score of a position by a depth-limited alpha-beta search. root_search orders the root
 * moves and hands each to node_search, which calls itself until less than an eighth of a ply is
 * left and horizon_search takes over. That one resolves captures through capture_search, scores
 * quiet nodes, or returns to node_search for one more ply when the opponent threatens a capture.
 * The sign of score and window flips at each level. Threads share the hash table, the history
 * values and the stop flag, while killers and node counts are kept per thread. A stopped
 * node_search returns 0, which is no score, so root_search tests the flag before using a value.
 */
#include "search/search.h"

#include <cassert>

#include "board/movegen.h"
#include "egdb/egdb_driver.h"
#include "eval/evaluate.h"
#include "search/hash_table.h"
#include "search/parallel.h"
#include "search/search_context.h"

namespace {

inline ThreadRecord &record(SearchContext &c, int thread) { return c.shared.thread[thread]; }

// Hands `score` back unchanged, so a return statement can count the leaf and its ply in the
// thread's statistics on the way out.
inline int leaf(SearchContext &c, int thread, Ply ply, int score) {
    ThreadRecord &t = record(c, thread);
    t.leaves.add(1);
    t.leaf_ply_sum.add(static_cast<std::uint64_t>(ply.count));
    return score;
}

// The node's static score: the network's when the engine has one, else the
// pattern evaluation's; stored in the node's counts.
inline int static_score(SearchContext &c, const SearchNode &n, Ply ply, int thread, PieceCounts &pc) {
    // NO_SCORE marks a score not yet computed. The horizon and database paths may both ask for one
    // node's score, and the second request ends here.
    if (pc.cached_score != NO_SCORE) return pc.cached_score;
    if (c.network) return pc.cached_score = network_node_score(*c.network, c.network_stacks[thread], n, ply);
    return evaluate(*c.weights, n.position, n.side, pc);
}

inline bool no_pieces(const SearchNode &n) { return colour_set(n.position, n.side) == 0; }

// Walks up the parents and compares the black and white sets at even distances only, where the
// same side is to move. The nearest distance tested is 4, so with `reversible` at 7 the nodes 4
// and 6 plies back are compared. The walk gives up when the parents run out.
bool repeats(const SearchNode &n) {
    if (n.reversible < 4) return false;
    const SearchNode *q = &n;
    for (int distance = 1; distance <= n.reversible; ++distance) {
        q = q->parent;
        if (!q) return false;
        if (distance >= 4 && distance % 2 == 0 && q->position.black == n.position.black &&
            q->position.white == n.position.white)
            return true;
    }
    return false;
}

// Database context of one node.
struct DatabaseView {
    bool in_range = false;
    bool allowed = false;  // the trust rule of the compressed kind
};

// Both flags stay false outside the database's range. A position is risky when idx1_flag is set,
// it has at least 7 pieces and at least 2 of them are kings; it is then allowed only if the
// opponent has no capture. With 6 pieces, or with a single king, the rule does not apply.
DatabaseView database_view(const SearchContext &c, const SearchNode &n, const PieceCounts &pc) {
    const WldDescriptor &db = c.db;
    DatabaseView v;
    v.in_range = in_wld_range(db, pc.total, pc.larger);
    if (!v.in_range) return v;
    const bool risky = db.idx1_flag && pc.total > 6 && pc.kings[BLACK] + pc.kings[WHITE] > 1;
    v.allowed = !risky || !has_capture(n.position, opponent(n.side));
    return v;
}

// Callers check in_range first, since db.handle is used here without a test. The probe counter is
// shared by the threads and orders nothing, so a relaxed increment is enough.
int database_lookup(SearchContext &c, const SearchNode &n, bool conditional) {
    const WldDescriptor &db = c.db;
    c.shared.db_probes.fetch_add(1, std::memory_order_relaxed);
    return db.handle->lookup(n.position, n.side, conditional ? 1 : 0);
}

// Score of a database lookup at a horizon or capture node; values that do
// not settle the result fall back on the static score.
int database_score(SearchContext &c, const SearchNode &n, Ply ply, int thread, PieceCounts &pc) {
    const int value = database_lookup(c, n, true);
    // A value that leaves the result open falls back on the static score; the
    // network's, when in use, is put where that fallback finds it.
    if (c.network && value != WLD_WIN && value != WLD_LOSS && value != WLD_DRAW) static_score(c, n, ply, thread, pc);
    return evaluate_with_database(*c.weights, n.position, n.side, value, pc);
}

// A move is held as the position it leads to, so a capture shows as fewer opposing pieces after it
// than before.
inline bool moves_are_captures(const Position &before, const Move &m, Colour side) {
    return bit_count(colour_set(m, opponent(side))) < bit_count(colour_set(before, opponent(side)));
}

// Insertion sort of move indices by descending value; equal values keep
// their generation order.
void sort_moves(int *order, int *values, int count) {
    for (int i = 1; i < count; ++i) {
        const int v = values[i], o = order[i];
        int j = i - 1;
        // The strict comparison is what keeps the sort stable: the shift stops at an equal value,
        // so the later entry stays behind it.
        while (j >= 0 && values[j] < v) {
            values[j + 1] = values[j];
            order[j + 1] = order[j];
            --j;
        }
        values[j + 1] = v;
        order[j + 1] = o;
    }
}

// History value of the from/to pair, plus 250 for the killer: a killer with history 100 gets 350
// and goes ahead of another move with 349. Other threads may be changing the history meanwhile,
// which affects only the order of the moves.
int ordering_value(const SearchShared &s, const Position &p, const Move &m, Colour side, const KillerMove &killer) {
    const MoveBits b = move_bits(p, m, side);
    int v = s.history[b.from][b.to].load(std::memory_order_relaxed);
    if (b.from == killer.from && b.to == killer.to) v += 250;
    return v;
}

// Stop test at the top of a node; thread 0 also watches the hard limit and
// the node budget, once every 2000 nodes of all three search routines.
bool node_stopped(SearchContext &c, int thread) {
    SearchShared &s = c.shared;
    ThreadRecord &t = record(c, thread);
    // Counted before any test, because the clock check below is scheduled by this thread's own
    // node count. Horizon and capture nodes raise the same count without testing for a stop, so a
    // check that falls due there waits for the next node_search call.
    t.nodes.add(1);
    if (stop_requested(s)) return true;
    if (thread != 0 || t.nodes.get() < t.next_clock_check) return false;
    t.next_clock_check = t.nodes.get() + CLOCK_CHECK_NODES;
    // Below iteration 5 neither the time limit nor the node budget ends the search; a stop already
    // requested still does, through the test above.
    if (s.iteration_depth.load(std::memory_order_relaxed) < 5) return false;
    // A node_limit of 0 means no budget. The budget is compared with the total over the threads,
    // not with thread 0's count.
    if (elapsed_seconds(s) > s.limits.hard || (s.node_limit > 0 && total_nodes(s) >= s.node_limit)) {
        if (s.stop) s.stop->store(1, std::memory_order_relaxed);
        return true;
    }
    return false;
}

void raise_selective_depth(SearchShared &s, Ply ply) {
    std::atomic<int> &sel = s.selective_depth;
    int current = sel.load(std::memory_order_relaxed);
    // A failed exchange reloads `current`, so the loop either tries again or ends because another
    // thread has stored a ply at least as deep. The value therefore never goes down here.
    while (ply.count > current && !sel.compare_exchange_weak(current, ply.count, std::memory_order_relaxed)) {
    }
}

// `move` is an index into the node's generated move list, -1 when there is no entry. `score` has a
// meaning only when `cutoff` is set.
struct HashInfo {
    int move = -1;
    bool protected_node = false;
    bool deepen = false;  // a lower bound at or above beta from a shallower search
    bool cutoff = false;
    int score = 0;
};

HashInfo probe_for_node(HashTable &table, const HashKey &key, Depth depth, int alpha, int beta) {
    HashInfo info;
    HashEntry e;
    if (!probe_hash(table, key, e)) return info;
    info.move = entry_move(e.data);
    const int score = entry_score(e.data);
    const int bound = entry_bound(e.data);
    // An entry searched deeply enough settles the node if its bound answers the window. With the
    // window (10, 20), an exact score always does, an upper bound does from 10 down, and a lower
    // bound from 20 up; a lower bound of 15 does not.
    if (entry_depth(e.data) >= depth) {
        if (bound == BOUND_EXACT || (bound == BOUND_UPPER && score <= alpha) ||
            (bound == BOUND_LOWER && score >= beta)) {
            info.cutoff = true;
            info.score = score;
            return info;
        }
    }
    // The protected mark counts only if the entry has the table's present age. An older entry can
    // still supply its move and its bound.
    info.protected_node = entry_protected(e.data) && e.age == table.age;
    info.deepen = info.protected_node || (bound == BOUND_LOWER && score >= beta);
    return info;
}

// Every capture of the list with the capture search; no standing pat.
int search_captures(SearchContext &c, const SearchNode &node, const MoveList &list, Ply ply, int alpha, int beta, int thread) {
    int best = loss_in(Ply{0});  // below any result of a capture
    for (int i = 0; i < list.count && best < beta; ++i) {
        const SearchNode child = make_child(node, list.moves[i], true);
        // The child's window is this one negated and swapped, with the better of alpha and `best`
        // as its floor. The loop condition keeps that floor below beta, as the child's assertion
        // requires.
        const int v = -capture_search(c, child, ply + 1, -beta, -(alpha > best ? alpha : best), thread);
        if (v > best) best = v;
    }
    return best;
}

}  // namespace

// Counts a king as three men and maps the balance to a small odd score, so a drawn position still
// favours the stronger side. One king up and one man down gives 3 - 1 = 2, hence 3 for Black and
// -3 for White. Level material gives Black 1 and White -1.
int database_draw_score(const Position &p, Colour side) {
    const Bitboard bk = p.black & p.kings, wk = p.white & p.kings;
    const int b = 3 * (bit_count(bk) - bit_count(wk)) + (bit_count(p.black & ~p.kings) - bit_count(p.white & ~p.kings));
    int v;
    if (b == 0) v = 1;
    else if (b >= 4) v = 5;
    else if (b > 0) v = 3;
    else if (b <= -4) v = -5;
    else v = -3;
    return side == WHITE ? -v : v;
}

int capture_search(SearchContext &c, const SearchNode &node, Ply ply, int alpha, int beta, int thread) {
    assert(is_searchable(node, ply) && alpha < beta && thread >= 0 && thread < MAX_THREADS);
    record(c, thread).nodes.add(1);
    if (no_pieces(node)) return leaf(c, thread, ply, loss_in(ply));
    PieceCounts pc;
    fill_piece_counts(node.position, pc);
    // The ply limit comes before move generation, so the recursion ends here even if captures
    // remain.
    if (ply >= MAX_SEARCH_PLY) return leaf(c, thread, ply, static_score(c, node, ply, thread, pc));
    MoveList list;
    if (generate_captures(node.position, node.side, list) == 0) {
        const DatabaseView db = database_view(c, node, pc);
        if (db.in_range && db.allowed) return leaf(c, thread, ply, database_score(c, node, ply, thread, pc));
        return leaf(c, thread, ply, static_score(c, node, ply, thread, pc));
    }
    return search_captures(c, node, list, ply, alpha, beta, thread);
}

int horizon_search(SearchContext &c, const SearchNode &node, Ply ply, Depth depth, int alpha, int beta, int thread) {
    assert(is_searchable(node, ply) && alpha < beta && thread >= 0 && thread < MAX_THREADS);
    assert(depth < eighths(1) && depth > plies(-3));  // at or just below the horizon
    record(c, thread).nodes.add(1);
    if (no_pieces(node)) return leaf(c, thread, ply, loss_in(ply));
    PieceCounts pc;
    fill_piece_counts(node.position, pc);
    if (ply >= MAX_SEARCH_PLY) return leaf(c, thread, ply, static_score(c, node, ply, thread, pc));
    MoveList list;
    // Captures are resolved before any static or database score is taken, so neither is applied
    // while the side to move has a capture pending.
    if (generate_captures(node.position, node.side, list) > 0) return search_captures(c, node, list, ply, alpha, beta, thread);
    const DatabaseView db = database_view(c, node, pc);
    // Without a capture for the opponent the trust rule is met in any case, which is why in_range
    // alone is enough inside this branch.
    if (!has_capture(node.position, opponent(node.side))) {
        if (db.in_range) return leaf(c, thread, ply, database_score(c, node, ply, thread, pc));
        const int s = static_score(c, node, ply, thread, pc);
        // With at least 12 pieces, no kings and a score that is close to the window, moves that
        // let the opponent capture are tried as well. For alpha = 10 the static score must be at
        // least -29, and it must be below beta. Since `best` starts from the static score, these
        // tries can only raise the result.
        if (pc.total >= 12 && pc.kings[BLACK] + pc.kings[WHITE] == 0 && alpha - 40 < s && s < beta) {
            int best = s;
            generate_non_captures(node.position, node.side, list);
            for (int i = 0; i < list.count && best < beta; ++i) {
                // Tests the position after the move: only moves that give the opponent a capture
                // are followed, so the child always starts with captures to resolve.
                if (!has_capture(list.moves[i], opponent(node.side))) continue;
                const SearchNode child = make_child(node, list.moves[i], false);
                const int v = -capture_search(c, child, ply + 1, -beta, -(alpha > best ? alpha : best), thread);
                if (v > best) best = v;
            }
            return leaf(c, thread, ply, best);
        }
        return leaf(c, thread, ply, s);
    }
    if (db.in_range && db.allowed) return leaf(c, thread, ply, database_score(c, node, ply, thread, pc));
    // A node a full ply or more below the horizon gets no extension. Such depths come from the
    // pruning test in node_search and from late-move reductions: 2 plies less a reduction of 2 and
    // the move's own ply leaves -1.
    if (depth <= plies(-1)) return leaf(c, thread, ply, static_score(c, node, ply, thread, pc));
    // The opponent threatens a capture, so a static score would be unreliable. The same node is
    // searched one ply deep instead; that depth is above the horizon, so node_search does not send
    // it straight back here.
    return node_search(c, node, ply, ONE_PLY, alpha, beta, false, thread);
}

int node_search(SearchContext &c, const SearchNode &node, Ply ply, Depth depth, int alpha, int beta, bool prune, int thread) {
    assert(is_searchable(node, ply) && is_legal_position(node.position));
    assert(alpha < beta && thread >= 0 && thread < MAX_THREADS);
    assert(depth > plies(-3) && depth <= MAX_TABLE_DEPTH);  // the table must hold it
    // This 0 only unwinds the recursion and must not be taken for a score.
    if (node_stopped(c, thread)) return 0;
    raise_selective_depth(c.shared, ply);
    if (no_pieces(node)) return leaf(c, thread, ply, loss_in(ply));
    if (repeats(node)) return leaf(c, thread, ply, REPETITION_SCORE);
    if (depth < eighths(1)) return horizon_search(c, node, ply, depth, alpha, beta, thread);

    // Kept before the deepening below, so that the result is stored under the depth the caller
    // asked for. A node of 40 eighths deepened to 42 is stored as 40.
    const Depth entry_depth_value = depth;
    const HashKey key = hash_key(node.position, node.side);
    HashInfo hash = probe_for_node(c.table, key, depth, alpha, beta);
    if (hash.cutoff) return hash.score;
    if (hash.deepen) depth += eighths(2);

    PieceCounts pc;
    fill_piece_counts(node.position, pc);
    const bool capture_node = has_capture(node.position, node.side);
    const DatabaseView db = database_view(c, node, pc);
    bool loss_bound_set = false;
    int loss_bound = 0;
    if (!capture_node && db.in_range && db.allowed) {
        const int limit = c.shared.probe_depth_limit;
        const int value = database_lookup(c, node, depth <= plies(limit) && !hash.protected_node);
        if (value == WLD_DRAW) return leaf(c, thread, ply, database_draw_score(node.position, node.side));
        // A database win ends the node only if its score reaches beta. Otherwise the moves are
        // searched, as they may show a better score.
        if (value == WLD_WIN) {
            const int win = evaluate_with_database(*c.weights, node.position, node.side, WLD_WIN, pc);
            if (win >= beta) return leaf(c, thread, ply, win);
        } else if (value == WLD_LOSS) {
            // A lost position can score no more than this bound. At or below alpha it settles the
            // node; above alpha the search goes on and its result is capped at the end.
            loss_bound = evaluate_with_database(*c.weights, node.position, node.side, WLD_LOSS, pc);
            if (loss_bound <= alpha) return leaf(c, thread, ply, loss_bound);
            loss_bound_set = true;
        }
    }

    // Tries to prove a cutoff cheaply, first with a horizon search and then with a search at 40%
    // of the depth, both with windows one point wide. For 48 eighths, m is 42, the first threshold
    // is beta + 5 + 14 = beta + 19, and the second search runs at 19 eighths against beta + 42. It
    // passes `prune` as false, so its subtree does not repeat this test.
    if (prune && depth >= plies(3) && !db.in_range && !hash.protected_node) {
        const int m = (7 * depth.eighths) / 8;  // a score margin that grows with the depth
        const int t1 = beta + 5 + m / 3;
        if (horizon_search(c, node, ply, plies(-1), t1 - 1, t1, thread) >= t1) {
            const int v = node_search(c, node, ply, eighths((40 * depth.eighths) / 100), beta + m - 1, beta + m, false, thread);
            if (v >= beta + m) {
                // As v is at least beta + m, r is at least beta + 1. Rounding down to an even
                // number therefore never takes the returned score below beta.
                const int r = v - m + 1;
                return r - (r & 1);
            }
        }
    }

    MoveList list;
    if (capture_node) generate_captures(node.position, node.side, list);
    else generate_non_captures(node.position, node.side, list);
    // A side that has pieces but cannot move has lost, just like one without pieces.
    if (list.count == 0) return leaf(c, thread, ply, loss_in(ply));

    int best = loss_in(Ply{0}) - 1;  // below any score
    int best_index = 0;
    int order[MAX_MOVES];
    int searched = 0;  // entries of `order` tried so far

    // A forced move leaves nothing to order or reduce. It costs no depth, or half a ply when
    // pruning is on, so forced sequences are followed further.
    if (list.count == 1) {
        const SearchNode child = make_child(node, list.moves[0], capture_node);
        best = -node_search(c, child, ply + 1, prune ? depth - eighths(4) : depth, -beta, -alpha, prune, thread);
        order[searched++] = 0;
    } else {
        // With no usable table move, a shallower search of this same node is run for the entry it
        // leaves in the table; its score is dropped. At 8 plies it runs at (8 - 2) / 2 = 3.
        if ((hash.move < 0 || hash.move >= list.count) && depth >= plies(6)) {
            node_search(c, node, ply, (depth - plies(2)) / 2, alpha, beta, prune, thread);
            HashEntry e;
            if (probe_hash(c.table, key, e)) hash.move = entry_move(e.data);
        }
        int first = -1;
        // The stored move is only an index, so it is checked against this list before use. It also
        // relies on the generator giving the same order for the same position.
        if (hash.move >= 0 && hash.move < list.count) {
            first = hash.move;
            const SearchNode child = make_child(node, list.moves[first], capture_node);
            best = -node_search(c, child, ply + 1, depth - ONE_PLY, -beta, -alpha, prune, thread);
            best_index = first;
            order[searched++] = first;
        }
        int values[MAX_MOVES];
        int rest = 0;
        // Read after the first move's subtree has been searched. Plies beyond the table share its
        // last slot for reading, but the update at the end of the node does not write there for
        // them.
        const KillerMove killer = record(c, thread).killers[ply.count < KILLER_PLIES ? ply.count : KILLER_PLIES - 1];
        for (int i = 0; i < list.count; ++i) {
            if (i == first) continue;
            order[searched + rest] = i;
            values[rest] = ordering_value(c.shared, node.position, list.moves[i], node.side, killer);
            ++rest;
        }
        sort_moves(order + searched, values, rest);
        const int threads = c.shared.threads;
        while (searched < list.count && best < beta) {
            if (threads > 1) {
                if (cancelled(c, thread)) return 0;
                if (split_allowed(threads, depth, list.count - searched)) {
                    // The request points at `list` and `order` in this stack frame, so both must
                    // stay in place and unchanged until offer_split returns.
                    SplitRequest q{&node, &list, order, searched, ply, depth, prune, capture_node,
                                   hash.protected_node, alpha, beta, best, best_index};
                    if (offer_split(c, q, thread)) {
                        best = q.best;
                        best_index = q.best_move;
                        // Marks the whole list as tried, so that the history update below can find
                        // the best move wherever it stands in `order`. If no split happened, this
                        // thread searches the next move itself and offers again before the one
                        // after.
                        searched = list.count;
                        break;
                    }
                }
            }
            const int index = order[searched];
            const int number = ++searched;  // 1 for the first move tried
            const Move &move = list.moves[index];
            // At an unprotected quiet node of 4 plies, move 1 is not reduced, moves 2 to 4 lose
            // one ply and later ones two. A table move already searched counts as number 1.
            const Depth r = late_move_reduction(depth, capture_node, is_promotion(node.position, move, node.side),
                                              hash.protected_node, number);
            const SearchNode child = make_child(node, move, capture_node);
            // `searched` has already been advanced, so it indexes the move after this one, whose
            // table bucket can load while this child is searched.
            if (depth >= plies(2) && searched < list.count) prefetch_child(c, node, list.moves[order[searched]]);
            const int floor = alpha > best ? alpha : best;
            int v = -node_search(c, child, ply + 1, depth - r - ONE_PLY, -beta, -floor, prune, thread);
            // A reduced search that beats the floor is not trusted: the move is searched again at
            // full depth, and that value replaces the first even if it is lower.
            if (r > Depth{} && v > floor) v = -node_search(c, child, ply + 1, depth - ONE_PLY, -beta, -floor, prune, thread);
            if (v > best) {
                best = v;
                best_index = index;
            }
        }
    }

    // With several threads, a cancelled node leaves before it touches the table, history or
    // killers, because `best` may come from children that were cut short.
    if (c.shared.threads > 1 && cancelled(c, thread)) return 0;
    int result = best;
    if (loss_bound_set && result > loss_bound) result = loss_bound;
    // Brings a score above beta down to beta or beta + 1, keeping its parity: with beta 10, a
    // result of 37 becomes 11 and 36 becomes 10. It stays at or above beta, so the bound below is
    // still a lower one.
    if (result >= beta) result = beta + ((beta ^ result) & 1);

    const int bound = result >= beta ? BOUND_LOWER : (result <= alpha ? BOUND_UPPER : BOUND_EXACT);
    store_hash(c.table, key, result, entry_depth_value, best_index, bound);

    // Uses `best` rather than `result`, which the database bound may have lowered. Moves tried
    // ahead of the cutoff move are marked down, the cutoff move is marked up, and those behind it
    // are left alone.
    if (best >= beta && list.count > 1 && depth >= ONE_PLY) {
        for (int k = 0; k < searched; ++k) {
            const MoveBits b = move_bits(node.position, list.moves[order[k]], node.side);
            if (order[k] == best_index) {
                history_good(c.shared, b.from, b.to, depth);
                if (!capture_node && ply.count < KILLER_PLIES)
                    record(c, thread).killers[ply.count] = {static_cast<std::uint8_t>(b.from), static_cast<std::uint8_t>(b.to)};
                break;
            }
            history_bad(c.shared, b.from, b.to, depth);
        }
    }
    return result;
}

void prefetch_child(const SearchContext &c, const SearchNode &node, const Move &move) {
    // A move is the position after it, so this is the same key the child will compute for itself
    // with the opponent to move.
    prefetch_hash(c.table, hash_key(move, opponent(node.side)));
}

int root_search(SearchContext &c, const SearchNode &root, const MoveList &moves, int alpha, int beta, int &best_index) {
    SearchShared &s = c.shared;
    const Depth depth = plies(s.iteration_depth.load(std::memory_order_relaxed));
    assert(is_searchable(root, Ply{0}) && is_legal_position(root.position));
    assert(alpha < beta && depth >= ONE_PLY && depth <= MAX_TABLE_DEPTH);
    // Turns Black's window into the side to move's: (-10, 30) becomes (-30, 10) for White. The
    // return statement turns the score back.
    if (root.side == WHITE) {
        const int a = alpha;
        alpha = -beta;
        beta = -a;
    }
    int order[MAX_MOVES], values[MAX_MOVES];
    const KillerMove killer = s.thread[0].killers[0];
    for (int i = 0; i < moves.count; ++i) {
        order[i] = i;
        values[i] = ordering_value(s, root.position, moves.moves[i], root.side, killer);
    }
    // Puts the previous best move at the front of the sort, ahead of history and killer values. An
    // index out of range is ignored.
    if (best_index >= 0 && best_index < moves.count) values[best_index] = 2000000000;
    sort_moves(order, values, moves.count);

    // The first move stands for the whole list, which relies on captures and other moves not being
    // mixed in one list.
    const bool captures = moves.count > 0 && moves_are_captures(root.position, moves.moves[0], root.side);
    int best = loss_in(Ply{0}) - 1;  // below any score
    // With an empty list the loop does not run; best_index becomes 0 and the score is one below
    // the worst loss, -4001 from the side to move's view.
    int best_move = moves.count > 0 ? order[0] : 0;
    int tried = 0;
    for (int k = 0; k < moves.count && best < beta; ++k) {
        const Move &move = moves.moves[order[k]];
        ++tried;
        Depth r{};
        // From the fifth move on, quiet moves are first searched one ply shallower, and again at
        // full depth if they beat alpha.
        if (depth >= plies(2) && !captures && !is_promotion(root.position, move, root.side) && k >= 4) r = ONE_PLY;
        const SearchNode child = make_child(root, move, captures);
        const int floor = alpha > best ? alpha : best;
        int v = -node_search(c, child, Ply{1}, depth - r - ONE_PLY, -beta, -floor, true, 0);
        if (r > Depth{} && v > alpha) v = -node_search(c, child, Ply{1}, depth - ONE_PLY, -beta, -floor, true, 0);
        // Must come before `v` is used, since a stopped child returns 0. Leaving here also keeps
        // the caller's best_index as it was.
        if (stop_requested(s)) return STOPPED_SCORE;
        if (v > best) {
            best = v;
            best_move = order[k];
        }
    }
    if (best >= beta && moves.count > 1) {
        for (int k = 0; k < tried; ++k) {
            const MoveBits b = move_bits(root.position, moves.moves[order[k]], root.side);
            if (order[k] == best_move) {
                s.thread[0].killers[0] = {static_cast<std::uint8_t>(b.from), static_cast<std::uint8_t>(b.to)};
                history_good(c.shared, b.from, b.to, depth);
                break;
            }
            history_bad(c.shared, b.from, b.to, depth);
        }
    }
    best_index = best_move;
    return root.side == WHITE ? -best : best;
}
