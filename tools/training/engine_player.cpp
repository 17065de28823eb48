#include "training/engine_player.h"

#include <algorithm>
#include <vector>

namespace {

// The game since the last irreversible move (or the line's start), up to and
// including the root.
std::vector<GamePosition> reversible_history(const GameLine &line) {
    const std::size_t last = line.positions.size() - 1;
    const std::size_t first = last - std::min(static_cast<std::size_t>(line.reversible[last]), last);
    std::vector<GamePosition> history;
    for (std::size_t i = first; i <= last; ++i) {
        GamePosition n;
        n.position = line.positions[i];
        n.side = static_cast<Colour>(line.sides[i]);
        n.reversible = line.reversible[i];
        history.push_back(n);
    }
    return history;
}

// A fixed depth or node count searches without a time limit and without
// double depth steps; a time per move stops by the clock alone.
SearchLimits budget_limits(const SearchBudget &budget) {
    if (budget.nodes > 0) {
        SearchLimits l = fixed_depth_limits(0);
        l.nodes = budget.nodes;
        return l;
    }
    if (budget.seconds <= 0) return fixed_depth_limits(budget.depth);
    SearchLimits l;
    l.time_per_move = budget.seconds;
    l.book = false;
    return l;
}

}  // namespace

std::unique_ptr<Engine> make_player_engine(std::shared_ptr<const EvalWeights> weights, LogSink log) {
    EngineConfig config = single_thread_config(std::move(weights), PLAYER_HASH_MB);
    config.log = std::move(log);
    return std::make_unique<Engine>(std::move(config));
}

SearchTask game_task(const GameLine &line, const SearchBudget &budget) {
    SearchTask task;
    task.position = line.positions.back();
    task.side = static_cast<Colour>(line.sides.back());
    task.history = reversible_history(line);
    task.limits = budget_limits(budget);
    return task;
}

SearchAnswer engine_answer(Engine &engine, const GameLine &line, const SearchBudget &budget) {
    SearchTask task = game_task(line, budget);
    task.limits.book = engine.book_loaded();  // only match players get a book
    // Each game already has a job thread of its own, which searches itself:
    // handing every move to the engine's thread costs more than the short
    // searches of self-play games.
    const SearchResult r = engine.search(task);
    return SearchAnswer{r.best, r.score};
}

std::shared_ptr<const EvalWeights> read_normalised_weights(const std::string &path, const LogSink &log) {
    auto weights = std::make_shared<EvalWeights>();
    if (load_weights(path, *weights, log) != 0) return nullptr;
    return weights;
}
