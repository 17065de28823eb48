#include "egdbsolve/low_memory_solve.h"

#include <algorithm>
#include <atomic>

#include "egdb/lookup_key.h"
#include "egdb/position_index.h"
#include "egdbsolve/code_marks.h"
#include "egdbsolve/move_split.h"
#include "egdbsolve/parallel_range.h"
#include "egdbsolve/unmoves.h"

// A position whose moves out of the material win gets that win at once, as
// a provisional value: a lost successor inside the material may still give
// a faster win and replaces it. A win of distance e present at step d < e - 1
// is always provisional, since final wins are only found at the step before
// their distance; at step e - 1 every faster win has been tried, so the
// value is final when its step comes. Provisional positions are never
// closed as losses or draws: their exit already wins. Positions with no move
// inside the material get their final value at the start, a win of any
// distance among them; what tells a provisional win from those is its open
// count, which is never zero (nothing counts it down once it has a value).

namespace {

struct SideWork {
    int side = 0;
    std::vector<ValueCode> value;
    std::vector<std::uint8_t> open;  // successors inside the material not yet known to be won
    std::vector<ValueCode> exit;     // what the moves leaving the material give
    std::vector<std::uint64_t> marks;  // the positions of the step's distance
};

struct Solver {
    Material material;
    const SliceStore &store;
    int jobs;
    std::uint64_t size;
    std::vector<SideWork> sides;
    std::atomic<int> longest{-1};  // the longest distance given so far
    std::atomic<bool> failed{false};
    std::string error;

    int slot_of(int side) const { return sides.size() == 1 ? 0 : side; }
};

void fail(Solver &s, const std::string &message) {
    bool expected = false;
    if (s.failed.compare_exchange_strong(expected, true)) s.error = message;
}

void note_distance(Solver &s, int d) {
    int seen = s.longest.load(std::memory_order_relaxed);
    while (d > seen && !s.longest.compare_exchange_weak(seen, d, std::memory_order_relaxed)) {
    }
}

// Values a position from its moves, counting those that stay in the material.
void start_position(Solver &s, SideWork &a, std::uint64_t index, int &longest, MenPlacementCache &men) {
    MoveSplit split;
    if (!split_moves(s.store, index_to_position(index, s.material, men), a.side, split))
        return fail(s, "a successor of material " + material_name(s.material) + " has no value");
    ValueCode v = VALUE_UNKNOWN;
    if (split.inside == 0) {
        v = value_of_exits_only(split);
    } else {
        a.open[index] = static_cast<std::uint8_t>(split.inside);
        a.exit[index] = exit_value(split);
        if (is_win(a.exit[index])) v = a.exit[index];
    }
    a.value[index] = v;
    if (v != VALUE_UNKNOWN && !is_draw(v)) longest = std::max(longest, distance(v));
}

// A predecessor whose last open successor turned out won for the opponent.
void close_predecessor(Solver &s, SideWork &a, std::uint64_t index, int d) {
    const ValueCode exit = a.exit[index];
    if (is_win(exit)) return;  // provisional already, final at the step of its distance
    ValueCode v = VALUE_DRAW;
    if (!is_draw(exit)) {
        const int plies = std::max(d + 1, is_loss(exit) ? distance(exit) : 0);
        if (plies > MAX_DISTANCE) return fail(s, "a distance does not fit a value byte");
        v = loss_in(plies);
        note_distance(s, plies);
    }
    std::atomic_ref<ValueCode>(a.value[index]).store(v, std::memory_order_relaxed);
}

// A lost successor at distance d: a win in d + 1 unless the value is final
// or a win as fast. Steps that hand on losses count no open moves down.
void win_predecessor(Solver &s, SideWork &a, std::uint64_t index, int d) {
    if (d + 1 > MAX_DISTANCE) return fail(s, "a distance does not fit a value byte");
    std::atomic_ref<ValueCode> value(a.value[index]);
    const bool provisional = std::atomic_ref<std::uint8_t>(a.open[index]).load(std::memory_order_relaxed) != 0;
    ValueCode seen = value.load(std::memory_order_relaxed);
    while (seen == VALUE_UNKNOWN || (provisional && is_win(seen) && distance(seen) > d + 1)) {
        if (value.compare_exchange_weak(seen, win_in(d + 1), std::memory_order_relaxed)) return note_distance(s, d + 1);
    }
}

// Hands the value of a position of distance d (a loss when d is even) to the positions before it.
void propagate(Solver &s, const SideWork &a, std::uint64_t index, int d, MenPlacementCache &placed) {
    const Position q = index_to_position(index, s.material, placed);
    MoveList list;
    generate_quiet_unmoves(q, a.side ^ 1, list);
    MenRankCache men;  // king moves back keep the men where they are
    for (int i = 0; i < list.count; ++i) {
        const NormalForm n = normal_form(list.moves[i], a.side ^ 1, s.material);
        SideWork &pa = s.sides[s.slot_of(n.side)];
        const std::uint64_t pi = position_index(n.position, s.material, men);
        if (d % 2 == 0) {
            win_predecessor(s, pa, pi, d);
        } else if (std::atomic_ref<ValueCode>(pa.value[pi]).load(std::memory_order_relaxed) == VALUE_UNKNOWN &&
                   std::atomic_ref<std::uint8_t>(pa.open[pi]).fetch_sub(1, std::memory_order_relaxed) == 1) {
            close_predecessor(s, pa, pi, d);
        }
    }
}

void start_all(Solver &s) {
    for (SideWork &a : s.sides)
        parallel_range(s.jobs, s.size, [&](std::uint64_t b, std::uint64_t e) {
            int longest = -1;
            MenPlacementCache men;  // a range's positions come in index order
            for (std::uint64_t i = b; i < e && !s.failed; ++i) start_position(s, a, i, longest, men);
            note_distance(s, longest);
        });
}

// Marks the positions of distance d on both sides; false when there are none.
bool mark_step(Solver &s, int d) {
    const std::uint64_t words = mark_words(s.size);
    std::atomic<std::uint64_t> marked{0};
    for (SideWork &a : s.sides)
        parallel_range(s.jobs, words, [&](std::uint64_t b, std::uint64_t e) {
            marked += mark_code(a.value.data(), s.size, static_cast<ValueCode>(d + 1), b, e, a.marks.data());
        });
    return marked > 0;
}

// Step d: every position of distance d hands its value on. Nothing this
// step writes has distance d, so the marks made before it stay true.
void run_step(Solver &s, int d) {
    if (!mark_step(s, d)) return;
    for (SideWork &a : s.sides)
        parallel_range(s.jobs, mark_words(s.size), [&](std::uint64_t b, std::uint64_t e) {
            MenPlacementCache placed;  // marked positions come in index order
            for_each_marked(a.marks.data(), b, e, [&](std::uint64_t index) {
                if (!s.failed) propagate(s, a, index, d, placed);
            });
        });
}

}  // namespace

bool solve_material_low_memory(const Material &m, const SliceStore &store, int jobs,
                               std::vector<std::vector<ValueCode>> &values, std::string &error) {
    Solver s{m, store, jobs, slice_size(m), {}, {-1}, {false}, {}};
    for (int side : sides_of(m)) {
        SideWork a;
        a.side = side;
        a.value.assign(s.size, VALUE_UNKNOWN);
        a.open.assign(s.size, 0);
        a.exit.assign(s.size, VALUE_UNKNOWN);
        a.marks.assign(mark_words(s.size), 0);
        s.sides.push_back(std::move(a));
    }
    start_all(s);
    for (int d = 0; d <= MAX_DISTANCE && d <= s.longest && !s.failed; ++d) run_step(s, d);
    if (s.failed) return error = s.error, false;
    values.clear();
    for (SideWork &a : s.sides) {
        std::vector<std::uint8_t>().swap(a.open);
        std::vector<ValueCode>().swap(a.exit);
        std::vector<std::uint64_t>().swap(a.marks);
        std::replace(a.value.begin(), a.value.end(), VALUE_UNKNOWN, VALUE_DRAW);
        values.push_back(std::move(a.value));
    }
    return true;
}
