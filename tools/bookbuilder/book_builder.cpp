/*
 * Builds an opening book by always expanding the cheapest open position. grow_book pops a leaf
 * from a priority queue and expand asks for the values of all its successors, stores a record with
 * the best two moves and pushes the successors back with their own costs. Values pass through one
 * table of known results, filled at the start from an earlier run, so a position is not searched
 * again once its value is there. A failed batch ends the growth, and the records made so far are
 * returned.
 */
#include "bookbuilder/book_builder.h"

#include <algorithm>
#include <map>
#include <queue>
#include <set>
#include <tuple>

#include "board/movegen.h"
#include "book/book_format.h"
#include "search/engine.h"

namespace {

using PositionKey = std::tuple<Bitboard, Bitboard, Bitboard, int>;

// The side is part of the key, since the same pieces with the other side to move are another
// position with another value.
PositionKey key_of(const Position &p, int side) { return {p.black, p.white, p.kings, side}; }

struct Leaf {
    long cost;
    long order;
    Position position;
    int side;
    // Used with std::greater this puts the lowest cost on top of the queue. Equal costs come out
    // in the order they were pushed, which keeps the growth repeatable.
    bool operator>(const Leaf &o) const { return cost != o.cost ? cost > o.cost : order > o.order; }
};

struct Grower {
    const BookGrowth &g;
    std::vector<BookRecord> records;
    std::set<PositionKey> in_book;
    std::map<PositionKey, int> known;  // values already searched
    std::priority_queue<Leaf, std::vector<Leaf>, std::greater<Leaf>> leaves;
    long pushed = 0;

    bool failed = false;

    // The values of the positions after each move, searching only those not seen before.
    bool successor_values(const MoveList &moves, int side, std::vector<int> &value) {
        std::vector<BookQuery> queries;
        for (int i = 0; i < moves.count; ++i)
            if (!known.count(key_of(moves.moves[i], side))) queries.push_back(BookQuery{moves.moves[i], side});
        if (!queries.empty()) {
            const std::vector<int> found = g.values(queries);
            // A batch function signals failure with an empty answer; any wrong count is refused
            // before a value is stored under the wrong position.
            if (found.size() != queries.size()) return false;
            std::vector<BookValue> batch;
            for (std::size_t i = 0; i < queries.size(); ++i) {
                known.emplace(key_of(queries[i].position, queries[i].side), found[i]);
                batch.push_back(BookValue{queries[i], found[i]});
            }
            if (g.record && !g.record(batch)) return false;
        }
        // Every successor is in the table by now, so at() finds each one, whether it was searched
        // just now or earlier.
        value.resize(static_cast<std::size_t>(moves.count));
        for (int i = 0; i < moves.count; ++i) value[i] = known.at(key_of(moves.moves[i], side));
        return true;
    }

    void expand(const Leaf &leaf) {
        const Position &p = leaf.position;
        MoveList moves;
        const int count = generate_moves(p, leaf.side, moves);
        // A position without moves, or with more than a record's move index can number, is dropped
        // without a record; growth goes on with the next leaf.
        if (count == 0 || count > BOOK_MAX_MOVE_INDEX + 1) return;
        std::vector<int> value;
        if (!successor_values(moves, leaf.side ^ 1, value)) {
            failed = true;
            return;
        }
        // Better for the side to move first; the generator's order among equals.
        std::vector<int> rank(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) rank[i] = i;
        // Values are from Black's point of view, so the sign turns them round when White chooses.
        const int sign = leaf.side == BLACK ? 1 : -1;
        std::stable_sort(rank.begin(), rank.end(), [&](int a, int b) { return sign * value[a] > sign * value[b]; });
        BookRecord r;
        r.position = p;
        r.side = leaf.side;
        r.best = rank[0];
        r.second = count > 1 ? rank[1] : BOOK_NO_MOVE;
        // Only the stored value is clamped; the ranking and the losses below use the full values.
        r.value = std::clamp(value[rank[0]], BOOK_MIN_VALUE, BOOK_MAX_VALUE);
        records.push_back(r);
        in_book.insert(key_of(p, leaf.side));
        for (int i = 0; i < count; ++i) {
            // The best move loses nothing. With White to move and values -10 and 30, -10 is best
            // and the other move loses -1 * (-10 - 30) = 40, so at a ply cost of 8 its leaf costs
            // 48 more than this one.
            const long loss = static_cast<long>(sign) * (value[rank[0]] - value[i]);
            leaves.push(Leaf{leaf.cost + g.ply_cost + loss, pushed++, moves.moves[i], leaf.side ^ 1});
        }
        if (g.progress) g.progress(static_cast<int>(records.size()));
    }
};

}  // namespace

std::vector<BookRecord> grow_book(const BookGrowth &g, const Position &start, int side) {
    Grower grower{g, {}, {}, {}, {}, 0, false};
    // emplace keeps the first value when a position is listed twice.
    for (const BookValue &v : g.known) grower.known.emplace(key_of(v.query.position, v.query.side), v.value);
    grower.leaves.push(Leaf{0, grower.pushed++, start, side});
    while (static_cast<int>(grower.records.size()) < g.positions && !grower.leaves.empty() && !grower.failed) {
        const Leaf leaf = grower.leaves.top();
        grower.leaves.pop();
        // Different move orders reach the same position, so it can wait in the queue more than
        // once. Unless the ply cost is negative, the first copy popped came by the cheapest way,
        // and later ones are skipped here.
        if (leaf.position.black == 0 || grower.in_book.count(key_of(leaf.position, leaf.side))) continue;
        grower.expand(leaf);
    }
    return grower.records;
}

BookBatchFunction one_at_a_time(BookValueFunction value) {
    // The value function is captured by copy, so the result does not depend on the caller's
    // object.
    return [value](const std::vector<BookQuery> &queries) {
        std::vector<int> out;
        for (const BookQuery &q : queries) out.push_back(value(q.position, q.side));
        return out;
    };
}

BookValueFunction engine_book_value(Engine &engine, int depth, double seconds) {
    SearchLimits limits = fixed_depth_limits(depth);
    if (depth == 0) limits.time_per_move = seconds;
    return [&engine, limits](const Position &p, int side) {
        engine.clear_table();
        SearchTask task;
        task.position = p;
        task.side = static_cast<Colour>(side);
        task.limits = limits;
        return engine.search(task).score;
    };
}
