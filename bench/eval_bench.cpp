// Static evaluations per second on middle-game positions reached by random
// play from the start, with random weights so that every table page is real.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "eval/evaluate.h"
#include "eval/weights.h"
#include "random_middle_game.h"

namespace {

struct Sample {
    Position position;
    int side;
    PieceCounts counts;
};

std::vector<Sample> middle_games(int count) {
    std::mt19937 rng(2026);
    std::vector<Sample> samples;
    while (static_cast<int>(samples.size()) < count) {
        Position p;
        int side;
        if (!random_middle_game(rng, p, side)) continue;
        Sample s{p, side, {}};
        fill_piece_counts(p, s.counts);
        samples.push_back(s);
    }
    return samples;
}

EvalWeights &bench_weights() {
    static EvalWeights weights;
    return weights;
}

// Random weights, loaded through a file as the engine loads its own.
void install_random_weights() {
    static bool installed = false;
    if (installed) return;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> value(-2000, 2000);
    std::vector<WeightPair> pairs(WEIGHT_PAIRS);
    for (WeightPair &w : pairs) w = {static_cast<std::int16_t>(value(rng)), static_cast<std::int16_t>(value(rng))};
    pairs[MEN_TERM] = {5000, 5000};
    const std::string file = (std::filesystem::temp_directory_path() / "tarnwick_bench_weights.bin").string();
    installed = save_weights(file, pairs) == 0 && load_weights(file, bench_weights(), [](const std::string &line) { std::fputs(line.c_str(), stderr); }) == 0;
    std::filesystem::remove(file);
    if (!installed) std::fprintf(stderr, "cannot install the benchmark weights through %s\n", file.c_str());
}

void BM_Evaluate(benchmark::State &state) {
    install_random_weights();
    std::vector<Sample> samples = middle_games(static_cast<int>(state.range(0)));
    const std::size_t mask = samples.size() - 1;
    std::size_t i = 0;
    for (auto _ : state) {
        Sample &s = samples[i++ & mask];
        s.counts.cached_score = NO_SCORE;
        benchmark::DoNotOptimize(evaluate(bench_weights(), s.position, s.side, s.counts));
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

// 1,024 positions keep their table entries in cache, as in a search tree;
// 262,144 spread over the whole 8.5 MB of weights.
BENCHMARK(BM_Evaluate)->Arg(1 << 10)->Arg(1 << 18);
