#include "egdbsolve/solve_material.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <functional>

#include "egdb/lookup_key.h"
#include "egdb/position_index.h"
#include "egdbsolve/parallel_range.h"
#include "egdbsolve/move_split.h"
#include "egdbsolve/unmoves.h"

namespace {

// Work arrays of one side to move.
struct SideArrays {
    int side = 0;
    std::vector<ValueCode> value;
    std::vector<std::uint8_t> open;  // successors inside the material not yet known to be won
    std::vector<ValueCode> exit;     // what the moves leaving the material give
};

// A position of the material as one word: index times two plus its side's slot.
using Entry = std::uint32_t;
inline Entry entry_of(std::uint64_t index, int slot) { return static_cast<Entry>(index * 2 + slot); }

// Positions by distance: those whose value has that distance (to hand on to
// the positions before them) and those whose exits win in that many plies.
struct Buckets {
    std::vector<std::vector<Entry>> settled{MAX_DISTANCE + 2};
    std::vector<std::vector<Entry>> exit_wins{MAX_DISTANCE + 2};
    std::mutex lock;
};

// Entries gathered by one thread over one chunk, added to the buckets at its end.
struct LocalBuckets {
    std::vector<std::pair<int, Entry>> settled, exit_wins;
};

struct Solver {
    Material material;
    const SliceStore &store;
    int jobs;
    std::uint64_t size;
    std::vector<SideArrays> sides;
    Buckets buckets;
    std::atomic<bool> failed{false};
    std::string error;

    int slot_of(int side) const { return sides.size() == 1 ? 0 : side; }
};

void flush(Solver &s, LocalBuckets &local) {
    std::lock_guard<std::mutex> guard(s.buckets.lock);
    for (const auto &[d, e] : local.settled) s.buckets.settled[d].push_back(e);
    for (const auto &[d, e] : local.exit_wins) s.buckets.exit_wins[d].push_back(e);
    local.settled.clear();
    local.exit_wins.clear();
}

void fail(Solver &s, const std::string &message) {
    bool expected = false;
    if (s.failed.compare_exchange_strong(expected, true)) s.error = message;
}

// Values a position from its moves, counting those that stay in the material.
void start_position(Solver &s, SideArrays &a, int slot, std::uint64_t index, LocalBuckets &local,
                    MenPlacementCache &men) {
    MoveSplit split;
    if (!split_moves(s.store, index_to_position(index, s.material, men), a.side, split))
        return fail(s, "a successor of material " + material_name(s.material) + " has no value");
    if (split.inside == 0) {
        a.value[index] = value_of_exits_only(split);
        if (!is_draw(a.value[index])) local.settled.emplace_back(distance(a.value[index]), entry_of(index, slot));
        return;
    }
    a.value[index] = VALUE_UNKNOWN;
    a.open[index] = static_cast<std::uint8_t>(split.inside);
    a.exit[index] = exit_value(split);
    if (is_win(a.exit[index])) local.exit_wins.emplace_back(distance(a.exit[index]), entry_of(index, slot));
}

// Step d, first half: positions still unknown whose best exit wins in d plies.
void settle_exit_wins(Solver &s, int d) {
    std::vector<Entry> &settled = s.buckets.settled[d];
    for (Entry e : s.buckets.exit_wins[d]) {
        SideArrays &a = s.sides[e & 1];
        if (a.value[e >> 1] != VALUE_UNKNOWN) continue;
        a.value[e >> 1] = a.exit[e >> 1];
        settled.push_back(e);
    }
    std::vector<Entry>().swap(s.buckets.exit_wins[d]);
}

// A predecessor whose last open successor turned out won for the opponent.
void close_predecessor(Solver &s, SideArrays &a, int slot, std::uint64_t index, int d, LocalBuckets &local) {
    const ValueCode exit = a.exit[index];
    if (is_win(exit)) return;  // settled by its exit at the step of that distance
    ValueCode v = VALUE_DRAW;
    if (!is_draw(exit)) {
        const int plies = std::max(d + 1, is_loss(exit) ? distance(exit) : 0);
        if (plies > MAX_DISTANCE) return fail(s, "a distance does not fit a value byte");
        v = loss_in(plies);
        local.settled.emplace_back(plies, entry_of(index, slot));
    }
    std::atomic_ref<ValueCode>(a.value[index]).store(v, std::memory_order_relaxed);
}

// Step d, second half: hands a value of distance d to the positions before it.
void propagate(Solver &s, const SideArrays &a, std::uint64_t index, ValueCode v, int d, LocalBuckets &local) {
    const Position q = index_to_position(index, s.material);
    MoveList list;
    generate_quiet_unmoves(q, a.side ^ 1, list);
    MenRankCache men;  // king moves back keep the men where they are
    for (int i = 0; i < list.count; ++i) {
        const NormalForm n = normal_form(list.moves[i], a.side ^ 1, s.material);
        const int slot = s.slot_of(n.side);
        SideArrays &pa = s.sides[slot];
        const std::uint64_t pi = position_index(n.position, s.material, men);
        std::atomic_ref<ValueCode> pv(pa.value[pi]);
        if (pv.load(std::memory_order_relaxed) != VALUE_UNKNOWN) continue;
        if (is_loss(v)) {
            if (d + 1 > MAX_DISTANCE) return fail(s, "a distance does not fit a value byte");
            ValueCode expected = VALUE_UNKNOWN;
            if (pv.compare_exchange_strong(expected, win_in(d + 1), std::memory_order_relaxed))
                local.settled.emplace_back(d + 1, entry_of(pi, slot));
        } else if (std::atomic_ref<std::uint8_t>(pa.open[pi]).fetch_sub(1, std::memory_order_relaxed) == 1) {
            close_predecessor(s, pa, slot, pi, d, local);
        }
    }
}

// Step d, second half: every position of distance d.
void propagate_bucket(Solver &s, int d) {
    const std::vector<Entry> &bucket = s.buckets.settled[d];
    parallel_range(s.jobs, bucket.size(), [&](std::uint64_t begin, std::uint64_t end) {
        LocalBuckets local;
        for (std::uint64_t k = begin; k < end && !s.failed; ++k) {
            const SideArrays &a = s.sides[bucket[k] & 1];
            const std::uint64_t index = bucket[k] >> 1;
            propagate(s, a, index, a.value[index], d, local);
        }
        flush(s, local);
    });
    std::vector<Entry>().swap(s.buckets.settled[d]);
}

}  // namespace

bool solve_material(const Material &m, const SliceStore &store, int jobs, std::vector<std::vector<ValueCode>> &values,
                    std::string &error) {
    Solver s{m, store, jobs, slice_size(m), {}, {}, {false}, {}};
    if (s.size >= (1ULL << 31)) return error = "material " + material_name(m) + " is too large to solve", false;
    for (int side : sides_of(m)) {
        SideArrays a;
        a.side = side;
        a.value.assign(s.size, VALUE_UNKNOWN);
        a.open.assign(s.size, 0);
        a.exit.assign(s.size, VALUE_UNKNOWN);
        s.sides.push_back(std::move(a));
    }
    for (std::size_t slot = 0; slot < s.sides.size(); ++slot)
        parallel_range(jobs, s.size, [&](std::uint64_t b, std::uint64_t e) {
            LocalBuckets local;
            MenPlacementCache men;  // a range's positions come in index order
            for (std::uint64_t i = b; i < e && !s.failed; ++i)
                start_position(s, s.sides[slot], static_cast<int>(slot), i, local, men);
            flush(s, local);
        });
    for (int d = 0; d <= MAX_DISTANCE && !s.failed; ++d) {
        settle_exit_wins(s, d);
        propagate_bucket(s, d);
    }
    if (!s.buckets.settled[MAX_DISTANCE + 1].empty()) fail(s, "a distance does not fit a value byte");
    if (s.failed) return error = s.error, false;
    values.clear();
    for (SideArrays &a : s.sides) {
        std::replace(a.value.begin(), a.value.end(), VALUE_UNKNOWN, VALUE_DRAW);
        values.push_back(std::move(a.value));
    }
    return true;
}
