// The network evaluation's own cost on middle-game positions reached by
// random play, with an untrained network of random parameters: the head
// alone (score from a ready accumulator), a child's update from its parent
// plus the score (what a leaf of the search costs), and a full computation.
// Argument: 0 the plain code, 1 AVX2.

#include <benchmark/benchmark.h>

#include <random>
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

const Network &bench_network() {
    static const Network net = random_network(1);
    return net;
}

std::vector<Step> middle_game_steps(int count) {
    std::mt19937 rng(2026);
    std::vector<Step> steps;
    while (static_cast<int>(steps.size()) < count) {
        Position p;
        int side;
        MoveList list;
        if (!random_middle_game(rng, p, side) || generate_moves(p, side, list) == 0) continue;
        Step s{p, list.moves[std::uniform_int_distribution<int>(0, list.count - 1)(rng)], side ^ 1, {}};
        refresh_accumulator(bench_network(), s.parent, s.parent_acc);
        steps.push_back(s);
    }
    return steps;
}

// Runs `measure(step, level)` over the steps with the level of the
// benchmark's argument, skipping AVX2 on a processor without it.
template <typename Measure>
void over_steps(benchmark::State &state, Measure measure) {
    const SimdLevel level = state.range(0) ? SimdLevel::avx2 : SimdLevel::plain;
    if (!simd_available(level)) {
        state.SkipWithError("this processor has no AVX2");
        return;
    }
    const std::vector<Step> steps = middle_game_steps(1024);
    std::size_t i = 0;
    for (auto _ : state) measure(steps[i++ & 1023], level);
    state.SetItemsProcessed(state.iterations());
}

void BM_NetworkScore(benchmark::State &state) {
    over_steps(state, [](const Step &s, SimdLevel level) {
        benchmark::DoNotOptimize(network_score(bench_network(), s.parent_acc, s.parent, s.child_side ^ 1, level));
    });
}

void BM_NetworkUpdateAndScore(benchmark::State &state) {
    Accumulator child;
    over_steps(state, [&child](const Step &s, SimdLevel level) {
        update_accumulator(bench_network(), s.parent, s.child, s.parent_acc, child, level);
        benchmark::DoNotOptimize(network_score(bench_network(), child, s.child, s.child_side, level));
    });
}

void BM_NetworkRefresh(benchmark::State &state) {
    Accumulator acc;
    over_steps(state, [&acc](const Step &s, SimdLevel level) {
        refresh_accumulator(bench_network(), s.child, acc, level);
        benchmark::DoNotOptimize(acc.view[0][0]);
    });
}

}  // namespace

BENCHMARK(BM_NetworkScore)->Arg(0)->Arg(1);
BENCHMARK(BM_NetworkUpdateAndScore)->Arg(0)->Arg(1);
BENCHMARK(BM_NetworkRefresh)->Arg(0)->Arg(1);
