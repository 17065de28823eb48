#pragma once
// Deeper labels for positions of games played at a shallow depth: each quiet
// position (no capture for either side, the only ones training fits) is
// searched again, and its record keeps the game's result with the new
// search score. Games are cheap at depth 4 or 5; a deeper search of the
// positions they reach gives the trainer better targets.

#include <cstdint>
#include <string>
#include <vector>

#include "eval/network.h"
#include "platform/log_sink.h"
#include "training/engine_player.h"
#include "training/training_data.h"

struct RelabelOptions {
    std::string weights;
    SearchBudget budget;  // a fixed depth, for results that do not depend on the machine
    int jobs = 1;
    int every = 1;  // keep every n-th quiet position of a game (1: all)
    bool progress = false;
    int shard = 0, shards = 1;  // search the positions shard, shard + shards, ... of the series alone
    // The search evaluates with this network instead of the weights (null:
    // the weights); its file's CRC-32 goes into the series of the shares.
    std::shared_ptr<const Network> network;
    std::uint32_t network_crc = 0;
    LogSink log;  // the main log, for lines about weights files that cannot be read; may be empty
};

struct RelabelSummary {
    long read = 0, quiet = 0, searched = 0;
    long series = 0;  // positions the whole series searches (all shares)
};

// The records of `in` to search: every `every`-th quiet position of each
// game, counted from the game's first quiet position.
std::vector<TrainingRecord> positions_to_relabel(const std::vector<TrainingRecord> &in, int every);

// What decides every label of a series: the weights (by their CRC-32), the
// search budget, the choice of positions and the input records (by the
// CRC-32 of their bytes and their number).
std::string relabel_series(const RelabelOptions &o, std::uint32_t weights_crc, const std::vector<TrainingRecord> &in);

// Each searched from an empty table with the position alone (no history),
// so the output depends neither on `jobs` nor on the order. False (with a
// message in `error`) when the weights cannot be read or a job fails.
bool relabel(const RelabelOptions &o, const std::vector<TrainingRecord> &in, std::vector<TrainingRecord> &out,
             RelabelSummary &summary, std::string &error);
