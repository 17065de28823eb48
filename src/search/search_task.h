#pragma once
// One search asked of the engine, and what a search started with
// Engine::go reports to its caller. The callbacks run on the engine's own
// thread.

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/position.h"
#include "search/search_info.h"
#include "search/search_limits.h"
#include "search/search_result.h"

// A position of the game up to the root, for repetitions.
struct GamePosition {
    Position position;
    Colour side = WHITE;
    int reversible = 0;  // consecutive king moves without capture that led here
};

// Adds the position after `side`'s move from `before` to the game's
// positions; after a capture or a man's move the repetitions start anew.
void extend_game_history(std::vector<GamePosition> &history, const Position &before, const Position &after,
                         Colour side);

// The opponent's reply to ponder on, asked for by the caller instead of
// the engine's own prediction: true with the move in `reply`.
using ReplyPredictor = std::function<bool(const Position &p, Colour side, Move *reply)>;

struct SearchTask {
    Position position;
    Colour side = WHITE;
    // The game's positions up to and including the root, oldest first;
    // empty means the root alone.
    std::vector<GamePosition> history;
    SearchLimits limits;
    // The caller's own time limits instead of those of the time per move.
    std::optional<TimeLimits> time_limits;
    std::atomic<int> *stop = nullptr;  // Engine::search only: polled, cleared when the search ends
    InfoSink on_info;                  // Engine::search only: every report of the running search
    // Engine::go only: `position` is the engine's position after its own
    // move with the opponent (`side`) to move. The engine predicts the
    // reply (with `predict` when given) and searches the position after
    // it; the search stays a ponder search until Engine::ponder_hit.
    bool ponder = false;
    ReplyPredictor predict;
};

// How a search started with Engine::go ended.
struct SearchOutcome {
    // False when a ponder search found no reply to ponder on, or was
    // stopped before it had one: nothing was searched.
    bool searched = true;
    // A ponder search that ended before its ponder hit.
    bool pondered = false;
    Position root;  // the position searched (after the predicted reply of a ponder search)
    Colour side = WHITE;
    SearchResult result;
    double seconds = 0;  // from the start of the search proper to its result
    // What went wrong with an engine of another program (it exited, wrote
    // garbage, played an illegal move, ...), naming it; empty when nothing
    // did. There is no result then.
    std::string failure;
};

struct SearchCallbacks {
    // First of all, on the engine's thread: the place to hand databases
    // over to the engine between two searches.
    std::function<void()> on_start;
    // A ponder search: the predicted reply, before the search of the
    // position after it starts.
    std::function<void(const Move &reply)> on_predicted;
    InfoSink on_info;  // every report of the running search
    // Last, once per go: the engine takes the next go only after it returns.
    std::function<void(const SearchOutcome &outcome)> on_done;
};
