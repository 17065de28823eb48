#include "training/engine_player.h"

#include <algorithm>
#include <vector>

namespace {

// The game since the last irreversible move (or the line's start), up to and
// including the root.
std::vector<SearchNode> reversible_history(const GameLine &line) {
    const std::size_t last = line.positions.size() - 1;
    const std::size_t first = last - std::min(static_cast<std::size_t>(line.reversible[last]), last);
    std::vector<SearchNode> history;
    for (std::size_t i = first; i <= last; ++i) {
        SearchNode n;
        n.position = line.positions[i];
        n.side = static_cast<Colour>(line.sides[i]);
        n.reversible = line.reversible[i];
        history.push_back(n);
    }
    return history;
}

// A fixed depth searches without a time limit and without double depth
// steps; a time per move stops by the clock alone.
SearchLimits budget_limits(const SearchBudget &budget) {
    if (budget.seconds <= 0) return fixed_depth_limits(budget.depth);
    SearchLimits l;
    l.time_per_move = budget.seconds;
    l.book = false;
    return l;
}

}  // namespace

std::unique_ptr<Engine> make_player_engine(std::shared_ptr<const EvalWeights> weights) {
    return std::make_unique<Engine>(single_thread_config(std::move(weights), PLAYER_HASH_MB));
}

SearchAnswer engine_answer(Engine &engine, const GameLine &line, const SearchBudget &budget) {
    SearchTask task;
    task.position = line.positions.back();
    task.side = static_cast<Colour>(line.sides.back());
    task.history = reversible_history(line);
    task.limits = budget_limits(budget);
    task.limits.book = engine.book_loaded();  // only match players get a book
    const SearchResult r = engine.search(task);
    return SearchAnswer{r.best, r.score};
}

std::shared_ptr<const EvalWeights> read_normalised_weights(const std::string &path) {
    auto weights = std::make_shared<EvalWeights>();
    if (load_weights(path, *weights) != 0) return nullptr;
    return weights;
}
