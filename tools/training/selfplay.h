#pragma once
// Engine-against-engine games with one set of weights, from ballot openings
// followed by a few random plies, recorded for training.

#include <cstdint>
#include <string>
#include <vector>

#include "eval/network.h"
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
    int shard = 0, shards = 1;  // play games shard, shard + shards, ... of the series alone
    // The search evaluates with this network instead of the weights (null:
    // the weights); its file's CRC-32 goes into the series of the shares.
    std::shared_ptr<const Network> network;
    std::uint32_t network_crc = 0;
    LogSink log;  // the main log, for lines about weights files that cannot be read; may be empty
};

struct SelfplaySummary {
    int games = 0;
    int black_wins = 0, draws = 0, white_wins = 0;
    long positions = 0;
    std::vector<std::uint32_t> game_records;  // records of each game played, in game order
};

// What decides every game of a series: the weights (by their CRC-32), the
// search budget, the seed, the random plies, the rules and the number of
// games; shares of one series carry the same text.
std::string selfplay_series(const SelfplayOptions &o, std::uint32_t weights_crc);

// The start of game `game`: a 2-move or 3-move ballot and 1..max random
// plies, never a finished position.
GameLine selfplay_start(std::uint64_t seed, int game, int max_random_plies);

// Plays the games of the share over `jobs` threads, the k-th game of the
// share in job k % jobs, each job with an engine of its own whose table is
// emptied before every game, so that the games depend on the seed alone;
// the records come back in game order.
// Returns false (with a message in `error`) when the weights cannot be read
// or a job fails.
bool run_selfplay(const SelfplayOptions &o, std::vector<TrainingRecord> &records, SelfplaySummary &summary,
                  std::string &error);
