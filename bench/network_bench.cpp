// The network evaluation's own cost on middle-game positions reached by
// random play, with an untrained network of random parameters: the head
// alone (score from a ready accumulator), a child's update from its parent
// plus the score (what a leaf of the search costs), and a full computation.
// Arguments: avx2 (0 the plain code, 1 AVX2), then the network's sizes,
// width W (sums per point of view) and hidden H.

#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <utility>
#include <vector>

#include "board/movegen.h"
#include "eval/network_init.h"
#include "eval/network_score.h"
#include "random_middle_game.h"

namespace {

struct Step {
    Position parent;
    Position child;
    int child_side;
    Accumulator parent_acc;
};

std::vector<Step> middle_game_steps(const Network &net, int count) {
    std::mt19937 rng(2026);
    std::vector<Step> steps;
    while (static_cast<int>(steps.size()) < count) {
        Position p;
        int side;
        MoveList list;
        if (!random_middle_game(rng, p, side) || generate_moves(p, side, list) == 0) continue;
        Step s{p, list.moves[std::uniform_int_distribution<int>(0, list.count - 1)(rng)], side ^ 1, {}};
        refresh_accumulator(net, s.parent, s.parent_acc);
        steps.push_back(s);
    }
    return steps;
}

// The untrained network of seed 1 of each size measured.
const Network &bench_network(NetworkSize size) {
    static std::map<std::pair<int, int>, Network> nets;
    auto [at, added] = nets.try_emplace({size.width, size.hidden});
    if (added) at->second = random_network(1, size);
    return at->second;
}

// Runs `measure(net, step, level)` over the steps with the level and the
// network of the benchmark's arguments, skipping AVX2 on a processor
// without it.
template <typename Measure>
void over_steps(benchmark::State &state, Measure measure) {
    const SimdLevel level = state.range(0) ? SimdLevel::avx2 : SimdLevel::plain;
    if (!simd_available(level)) {
        state.SkipWithError("this processor has no AVX2");
        return;
    }
    const Network &net = bench_network({static_cast<int>(state.range(1)), static_cast<int>(state.range(2))});
    const std::vector<Step> steps = middle_game_steps(net, 1024);
    std::size_t i = 0;
    for (auto _ : state) measure(net, steps[i++ & 1023], level);
    state.SetItemsProcessed(state.iterations());
}

void BM_NetworkScore(benchmark::State &state) {
    over_steps(state, [](const Network &net, const Step &s, SimdLevel level) {
        benchmark::DoNotOptimize(network_score(net, s.parent_acc, s.parent, s.child_side ^ 1, level));
    });
}

void BM_NetworkUpdateAndScore(benchmark::State &state) {
    Accumulator child;
    over_steps(state, [&child](const Network &net, const Step &s, SimdLevel level) {
        update_accumulator(net, s.parent, s.child, s.parent_acc, child, level);
        benchmark::DoNotOptimize(network_score(net, child, s.child, s.child_side, level));
    });
}

void BM_NetworkRefresh(benchmark::State &state) {
    Accumulator acc;
    over_steps(state, [&acc](const Network &net, const Step &s, SimdLevel level) {
        refresh_accumulator(net, s.child, acc, level);
        benchmark::DoNotOptimize(acc.view[0][0]);
    });
}

// Every allowed size (network_size_allowed), both code paths.
void network_sizes(benchmark::internal::Benchmark *b) {
    b->ArgNames({"avx2", "width", "hidden"})->ArgsProduct({{0, 1}, {32, 64, 128, 256}, {8, 16, 32}});
}

}  // namespace

BENCHMARK(BM_NetworkScore)->Apply(network_sizes);
BENCHMARK(BM_NetworkUpdateAndScore)->Apply(network_sizes);
BENCHMARK(BM_NetworkRefresh)->Apply(network_sizes);
