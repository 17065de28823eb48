#include "training/engine_player.h"

#include <cstring>

#include "app/folders.h"
#include "search/book_engine.h"
#include "search/engine.h"
#include "search/hash_table.h"

namespace {

const WeightPair *weights_in_use = nullptr;

}  // namespace

bool start_player_engine() {
    init_data_folder();
    if (engine_init() != 0) return false;
    // Games start from ballots and must not depend on the book's random
    // choices (the book seeds from the clock).
    set_engine_book_mode(0);
    engine_set_threads(1);
    engine_set_hash_size(PLAYER_HASH_MB);
    return build_hash_table(PLAYER_HASH_MB) == 0;
}

void use_weights(const std::vector<WeightPair> &weights) {
    if (weights_in_use == weights.data()) return;
    std::memcpy(eval_weights, weights.data(), sizeof(WeightPair) * WEIGHT_PAIRS);
    weights_in_use = weights.data();
    clear_player_table();
}

void clear_player_table() { rebuild_hash_table(PLAYER_HASH_MB); }

SearchAnswer engine_answer(const GameLine &line, const SearchBudget &budget) {
    // The game since the last irreversible move, for repetitions.
    const std::size_t last = line.positions.size() - 1;
    const std::size_t first = last - static_cast<std::size_t>(line.reversible[last]);
    std::vector<SearchNode> history;
    for (std::size_t i = first; i <= last; ++i) {
        SearchNode n;
        n.position = line.positions[i];
        n.side = line.sides[i];
        n.reversible = line.reversible[i];
        history.push_back(n);
    }
    set_repetition_history(history);
    SearchShared &s = search_shared();
    s.depth_limit = budget.seconds > 0 ? 0 : budget.depth;
    s.limits = limits_for(budget.seconds > 0 ? budget.seconds : 1e9, budget.seconds <= 0);
    s.on_info = nullptr;
    char text[2000];
    SearchAnswer a{};
    int reliable = 0;
    const int flags = GM_FAST | (budget.seconds > 0 ? 0 : GM_ANALYSIS);
    a.score = getmove(line.positions[last], line.sides[last], text, nullptr, flags, &a.move, &reliable);
    return a;
}

bool read_normalised_weights(const std::string &path, std::vector<WeightPair> &weights) {
    std::vector<WeightPair> saved(eval_weights, eval_weights + WEIGHT_PAIRS);
    const bool ok = load_weights(path) == 0;
    if (ok) weights.assign(eval_weights, eval_weights + WEIGHT_PAIRS);
    std::memcpy(eval_weights, saved.data(), sizeof(WeightPair) * WEIGHT_PAIRS);
    weights_in_use = nullptr;
    return ok;
}
