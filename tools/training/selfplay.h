#pragma once
// Engine-against-engine games with one set of weights, from ballot openings
// followed by a few random plies, recorded for training.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/log_sink.h"
#include "training/engine_player.h"
#include "training/game_rules.h"
#include "training/training_data.h"

struct SelfplayOptions {
    std::string weights;
    int games = 100;
    SearchBudget budget;
    std::uint64_t seed = 1;
    int jobs = 1;
    int max_random_plies = 3;  // 1..max after the ballot
    GameRules rules;
    bool progress = false;
    LogSink log;  // the main log, for lines about weights files that cannot be read; may be empty
};

struct SelfplaySummary {
    int games = 0;
    int black_wins = 0, draws = 0, white_wins = 0;
    long positions = 0;
};

// The start of game `game`: a 2-move or 3-move ballot and 1..max random
// plies, never a finished position.
GameLine selfplay_start(std::uint64_t seed, int game, int max_random_plies);

// Plays the games over `jobs` threads, game g in job g % jobs, each job with
// an engine of its own whose table is emptied before every game, so that the
// games depend on the seed alone; the records come back in game order.
// Returns false (with a message in `error`) when the weights cannot be read
// or a job fails.
bool run_selfplay(const SelfplayOptions &o, std::vector<TrainingRecord> &records, SelfplaySummary &summary,
                  std::string &error);
