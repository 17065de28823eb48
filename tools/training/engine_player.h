#pragma once
// The engine as a player of training and match games. One engine lives in a
// process; a player brings its own weights, which are copied into the
// evaluation and the transposition table emptied whenever the weights in use
// change, so that no entry scored by the other weights is ever read.

#include <vector>

#include "eval/weights.h"
#include "training/game_rules.h"

struct SearchBudget {
    int depth = 4;        // fixed depth when seconds is 0
    double seconds = 0;   // time per move otherwise
};

struct SearchAnswer {
    Move move;
    int score;  // for Black
};

inline constexpr int PLAYER_HASH_MB = 4;

// Starts the engine in this process: data folder, one search thread, a
// small table. Returns false when it cannot start.
bool start_player_engine();

// Makes `weights` (normalised) the weights in use; empties the table when
// they differ from the ones in use before.
void use_weights(const std::vector<WeightPair> &weights);

// Empties the transposition table (at the start of each game).
void clear_player_table();

// Searches the line's last position with the weights in use.
SearchAnswer engine_answer(const GameLine &line, const SearchBudget &budget);

// Reads and normalises a weights file as load_weights does; false on failure.
bool read_normalised_weights(const std::string &path, std::vector<WeightPair> &weights);
