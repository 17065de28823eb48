// Static evaluations per second on middle-game positions reached by random
// play from the start, with random weights so that every table page is real.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "board/movegen.h"
#include "eval/evaluate.h"
#include "eval/weights.h"

namespace {

struct Sample {
    Position position;
    int side;
    PieceCounts counts;
};

std::vector<Sample> middle_games(int count) {
    std::mt19937 rng(2026);
    std::uniform_int_distribution<int> plies(16, 50);
    std::vector<Sample> samples;
    while (static_cast<int>(samples.size()) < count) {
        Position p = start_position();
        int side = START_SIDE;
        const int target = plies(rng);
        int ply = 0;
        for (; ply < target; ++ply) {
            MoveList list;
            if (generate_moves(p, side, list) == 0) break;
            p = list.moves[std::uniform_int_distribution<int>(0, list.count - 1)(rng)];
            side ^= 1;
        }
        if (ply < target || bit_count(p.black | p.white) < 16) continue;
        Sample s{p, side, {}};
        fill_piece_counts(p, s.counts);
        samples.push_back(s);
    }
    return samples;
}

void random_weights() {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> value(-2000, 2000);
    for (WeightPair &w : eval_weights) w = {static_cast<std::int16_t>(value(rng)), static_cast<std::int16_t>(value(rng))};
    eval_weights[MEN_TERM] = {5000, 5000};
}

void BM_Evaluate(benchmark::State &state) {
    random_weights();
    std::vector<Sample> samples = middle_games(static_cast<int>(state.range(0)));
    const std::size_t mask = samples.size() - 1;
    std::size_t i = 0;
    for (auto _ : state) {
        Sample &s = samples[i++ & mask];
        s.counts.cached_score = NO_SCORE;
        benchmark::DoNotOptimize(evaluate(s.position, s.side, s.counts));
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

// 1,024 positions keep their table entries in cache, as in a search tree;
// 262,144 spread over the whole 8.5 MB of weights.
BENCHMARK(BM_Evaluate)->Arg(1 << 10)->Arg(1 << 18);
