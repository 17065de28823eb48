/*
 * Lets a Hub engine act as a match player: one function starts it from its setup, the other turns
 * a search that reports through a callback into a blocking call yielding one move and score.
 */
#include "training/hub_player.h"

std::unique_ptr<HubClient> start_hub_player(const HubPlayerSetup &setup, std::string &error) {
    HubClientConfig config;
    config.command = setup.command;
    config.params = setup.params;
    return HubClient::start(config, error);
}

bool hub_answer(HubClient &engine, const GameLine &line, const SearchBudget &budget, SearchAnswer &answer,
                std::string &error) {
    SearchOutcome outcome;
    bool done = false;
    SearchCallbacks callbacks;
    callbacks.on_done = [&](const SearchOutcome &o) {
        outcome = o;
        done = true;
    };
    if (!engine.go(game_task(line, budget), std::move(callbacks))) {
        error = engine.failure().empty() ? "engine " + engine.name() + " cannot search" : engine.failure();
        return false;
    }
    // The callback writes to this function's locals, so the outcome is read only after the wait.
    engine.wait();
    if (!done || !outcome.failure.empty() || !outcome.searched) {
        error = !outcome.failure.empty() ? outcome.failure : "engine " + engine.name() + " gave no move";
        return false;
    }
    answer = SearchAnswer{outcome.result.best, outcome.result.score};
    return true;
}
