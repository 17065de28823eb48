#pragma once
// One engine for the search tests: the shipped weights (and the network of
// the run, see run_network.h), a small table and four threads whatever the
// machine has. Each search records its reports.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "board/fen.h"
#include "eval/weights.h"
#include "run_network.h"
#include "search/engine.h"

inline std::shared_ptr<const EvalWeights> shipped_weights() {
    static std::shared_ptr<const EvalWeights> weights = [] {
        auto w = std::make_shared<EvalWeights>();
        std::string why;
        if (load_weights(TW_SHIPPED_WEIGHTS, *w, [&why](const std::string &line) { why += line; }) != 0)
            throw std::runtime_error("cannot load the shipped weights: " + why);
        return std::shared_ptr<const EvalWeights>(std::move(w));
    }();
    return weights;
}

inline Engine &test_engine() {
    static Engine *engine = [] {
        EngineConfig config;
        config.hash_mb = 4;
        config.created_threads = 4;
        config.book_mode = 0;
        config.weights = shipped_weights();
        config.network = run_network();
        return new Engine(config);  // lives as long as the test program, like its threads
    }();
    return *engine;
}

struct SearchRun {
    SearchResult result;
    std::vector<SearchInfo> infos;

    // Depths of the iterations that completed.
    std::vector<int> completed_depths() const {
        std::vector<int> depths;
        for (const SearchInfo &i : infos)
            if (i.kind != InfoKind::ROOT_SEARCH) depths.push_back(i.depth);
        return depths;
    }
};

// Searches `fen` on `engine` with `limits` (and the engine's thread count).
inline SearchRun run_search(Engine &engine, const std::string &fen, const SearchLimits &limits,
                            std::atomic<int> *stop = nullptr) {
    SearchTask task;
    int side = WHITE;
    if (fen_to_position(fen, task.position, side) != 0) throw std::runtime_error("bad FEN " + fen);
    task.side = static_cast<Colour>(side);
    task.limits = limits;
    task.stop = stop;
    SearchRun run;
    task.on_info = [&run](const SearchInfo &info) { run.infos.push_back(info); };
    run.result = engine.search(task);
    return run;
}

inline SearchLimits limits(double seconds, int depth = 0, bool analysis = false, bool allscores = false) {
    SearchLimits l;
    l.time_per_move = seconds;
    l.depth = depth;
    l.analysis = analysis;
    l.allscores = allscores;
    l.book = false;
    return l;
}
