#include "egdbsolve/solve_material.h"

#include <algorithm>
#include <atomic>
#include <functional>

#include "board/movegen.h"
#include "egdb/lookup_key.h"
#include "egdb/position_index.h"
#include "egdbsolve/parallel_range.h"
#include "egdbsolve/successor_values.h"
#include "egdbsolve/unmoves.h"

namespace {

// Work arrays of one side to move.
struct SideArrays {
    int side = 0;
    std::vector<ValueCode> value;
    std::vector<std::uint8_t> open;  // successors inside the material not yet known to be won
    std::vector<ValueCode> exit;     // what the moves leaving the material give
};

struct Solver {
    Material material;
    const SliceStore &store;
    int jobs;
    std::uint64_t size;
    std::vector<SideArrays> sides;
    std::atomic<int> horizon{0};                 // largest distance given so far
    std::atomic<std::uint64_t> exit_wins[MAX_DISTANCE + 2]{};  // unknown positions with an exit win, by distance
    std::atomic<bool> failed{false};
    std::string error;

    SideArrays &arrays_of(int side) { return sides.size() == 1 ? sides[0] : sides[side]; }
};

void raise_horizon(Solver &s, int plies) {
    int seen = s.horizon.load(std::memory_order_relaxed);
    while (plies > seen && !s.horizon.compare_exchange_weak(seen, plies)) {
    }
}

void fail(Solver &s, const std::string &message) {
    bool expected = false;
    if (s.failed.compare_exchange_strong(expected, true)) s.error = message;
}

// Values a position from its moves, counting those that stay in the material.
void start_position(Solver &s, SideArrays &a, std::uint64_t index) {
    const Position p = index_to_position(index, s.material);
    MoveList list;
    generate_moves(p, a.side, list);
    SuccessorSummary exits;
    int inside = 0;
    for (int i = 0; i < list.count; ++i) {
        const Position &next = list.moves[i];
        if (count_material(next) == s.material) {
            ++inside;
            continue;
        }
        const ValueCode v = stored_value(s.store, next, a.side ^ 1);
        if (v == VALUE_UNKNOWN) return fail(s, "a successor of material " + material_name(s.material) + " has no value");
        add_successor(exits, v);
    }
    if (inside == 0) {
        SuccessorSummary all = exits;
        all.moves = list.count;
        a.value[index] = summary_value(all);
        if (!is_draw(a.value[index])) raise_horizon(s, distance(a.value[index]));
        return;
    }
    a.value[index] = VALUE_UNKNOWN;
    a.open[index] = static_cast<std::uint8_t>(inside);
    a.exit[index] = exits.moves == 0 ? VALUE_UNKNOWN : summary_value(exits);
    if (is_win(a.exit[index])) {
        s.exit_wins[distance(a.exit[index])].fetch_add(1, std::memory_order_relaxed);
        raise_horizon(s, distance(a.exit[index]));
    }
}

// Step d, first half: unknown positions whose best exit wins in d plies.
void settle_exit_wins(SideArrays &a, int d, std::uint64_t begin, std::uint64_t end) {
    for (std::uint64_t i = begin; i < end; ++i)
        if (a.value[i] == VALUE_UNKNOWN && is_win(a.exit[i]) && distance(a.exit[i]) == d) a.value[i] = a.exit[i];
}

// A predecessor whose last open successor turned out won for the opponent.
void close_predecessor(Solver &s, SideArrays &a, std::uint64_t index, int d) {
    const ValueCode exit = a.exit[index];
    if (is_win(exit)) return;  // settled by its exit at the step of that distance
    ValueCode v = VALUE_DRAW;
    if (!is_draw(exit)) {
        const int plies = std::max(d + 1, is_loss(exit) ? distance(exit) : 0);
        if (plies > MAX_DISTANCE) return fail(s, "a distance does not fit a value byte");
        v = loss_in(plies);
        raise_horizon(s, plies);
    }
    std::atomic_ref<ValueCode>(a.value[index]).store(v, std::memory_order_relaxed);
}

// Step d, second half: hands a value of distance d to the positions before it.
void propagate(Solver &s, const SideArrays &a, std::uint64_t index, ValueCode v, int d) {
    const Position q = index_to_position(index, s.material);
    MoveList list;
    generate_quiet_unmoves(q, a.side ^ 1, list);
    for (int i = 0; i < list.count; ++i) {
        const NormalForm n = normal_form(list.moves[i], a.side ^ 1, s.material);
        SideArrays &pa = s.arrays_of(n.side);
        const std::uint64_t pi = position_index(n.position, s.material);
        std::atomic_ref<ValueCode> pv(pa.value[pi]);
        if (pv.load(std::memory_order_relaxed) != VALUE_UNKNOWN) continue;
        if (is_loss(v)) {
            if (d + 1 > MAX_DISTANCE) return fail(s, "a distance does not fit a value byte");
            ValueCode expected = VALUE_UNKNOWN;
            pv.compare_exchange_strong(expected, win_in(d + 1), std::memory_order_relaxed);
            raise_horizon(s, d + 1);
        } else if (std::atomic_ref<std::uint8_t>(pa.open[pi]).fetch_sub(1, std::memory_order_relaxed) == 1) {
            close_predecessor(s, pa, pi, d);
        }
    }
}

void propagate_range(Solver &s, SideArrays &a, int d, std::uint64_t begin, std::uint64_t end) {
    for (std::uint64_t i = begin; i < end; ++i) {
        const ValueCode v = std::atomic_ref<ValueCode>(a.value[i]).load(std::memory_order_relaxed);
        if (v != VALUE_UNKNOWN && !is_draw(v) && distance(v) == d) propagate(s, a, i, v, d);
    }
}

void for_all_sides(Solver &s, const std::function<void(SideArrays &, std::uint64_t, std::uint64_t)> &work) {
    for (SideArrays &a : s.sides) parallel_range(s.jobs, s.size, [&](std::uint64_t b, std::uint64_t e) { work(a, b, e); });
}

}  // namespace

bool solve_material(const Material &m, const SliceStore &store, int jobs, std::vector<std::vector<ValueCode>> &values,
                    std::string &error) {
    Solver s{m, store, jobs, slice_size(m), {}, {0}, {}, {false}, {}};
    for (int side : sides_of(m)) {
        SideArrays a;
        a.side = side;
        a.value.assign(s.size, VALUE_UNKNOWN);
        a.open.assign(s.size, 0);
        a.exit.assign(s.size, VALUE_UNKNOWN);
        s.sides.push_back(std::move(a));
    }
    for_all_sides(s, [&](SideArrays &a, std::uint64_t b, std::uint64_t e) {
        for (std::uint64_t i = b; i < e && !s.failed; ++i) start_position(s, a, i);
    });
    for (int d = 0; d <= s.horizon.load() && !s.failed; ++d) {
        if (s.exit_wins[d].load() > 0)
            for_all_sides(s, [&](SideArrays &a, std::uint64_t b, std::uint64_t e) { settle_exit_wins(a, d, b, e); });
        for_all_sides(s, [&](SideArrays &a, std::uint64_t b, std::uint64_t e) { propagate_range(s, a, d, b, e); });
    }
    if (s.failed) return error = s.error, false;
    values.clear();
    for (SideArrays &a : s.sides) {
        std::replace(a.value.begin(), a.value.end(), VALUE_UNKNOWN, VALUE_DRAW);
        values.push_back(std::move(a.value));
    }
    return true;
}
