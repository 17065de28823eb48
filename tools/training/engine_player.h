#pragma once
// The engine as a player of training and match games. Each player is an
// engine of its own with its own weights and table: one search thread, a
// small table, no opening book unless a match gives it one (training games
// must not depend on the book's random choices).

#include <cstdint>
#include <memory>
#include <string>

#include "eval/weights.h"
#include "platform/log_sink.h"
#include "search/engine.h"
#include "training/game_rules.h"

struct SearchBudget {
    int depth = 4;             // fixed depth when seconds and nodes are 0
    double seconds = 0;        // time per move otherwise
    std::uint64_t nodes = 0;   // or this many nodes a move (counted from depth 5 on), without a clock
};

struct SearchAnswer {
    Move move;
    int score;  // for Black
};

inline constexpr int PLAYER_HASH_MB = 4;

// A player engine evaluating with `weights`; `log` is the engine's log (its
// book and table lines).
std::unique_ptr<Engine> make_player_engine(std::shared_ptr<const EvalWeights> weights, LogSink log = {});

// The search of the line's last position: the game since its last
// irreversible move counts for repetitions; no book.
SearchTask game_task(const GameLine &line, const SearchBudget &budget);

// Searches the line's last position (with the book when the engine has one).
SearchAnswer engine_answer(Engine &engine, const GameLine &line, const SearchBudget &budget);

// Reads and normalises a weights file as load_weights does; null on failure
// (with a line in `log`).
std::shared_ptr<const EvalWeights> read_normalised_weights(const std::string &path, const LogSink &log);
