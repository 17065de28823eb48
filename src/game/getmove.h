#pragma once
// The engine entry as the program calls it: getmove with its flags, the
// information line in a text buffer and the main log written, and the
// engine's start-up.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "search/engine.h"

inline constexpr int GM_ANALYSIS = 1;
inline constexpr int GM_ALLSCORES = 2;
inline constexpr int GM_FAST = 8;

// The flags the search thread passes for a game mode and time per move.
int flags_for_mode(int mode, double time_per_move);

// What a caller of getmove may add.
struct GetmoveOptions {
    double time_per_move = 1.0;       // seconds
    int depth = 0;                    // stop after this depth; 0: time only
    bool book = true;                 // the opening book may answer
    std::vector<SearchNode> history;  // the game up to the root, for repetitions
    std::function<void(const std::string &line)> on_line;  // every information line while searching
    const TimeLimits *time_limits = nullptr;  // the caller's own limits instead of those of the time per move
};

// Chooses a move for `side` in `p`. `text` (2000 characters) receives the
// information line; `stop` is polled and cleared at the end of a search;
// `best` receives the move (the whole position after it); `reliable` is 0
// for a forced move played without a real search. Returns the score from
// Black's point of view. Writes the position and the final line to the main
// log unless GM_FAST is set.
int getmove(Engine &engine, const Position &p, int side, char *text, std::atomic<int> *stop, int flags, Move *best,
            int *reliable, const GetmoveOptions &options = {});

// The opponent's predicted reply to ponder on: 0 with the move in
// `predicted`, 1 when there is none. Without a single reply, a book move or
// a deep table entry it searches for 0.02 seconds.
int ponder_move(Engine &engine, const Position &p, int side, Move *predicted);

// Start-up: empties the main log, loads "weights.bin" (the working folder's,
// else the program's) and the opening book, and creates the engine with its
// threads. Returns 0 on success and 1 when the weights cannot be loaded.
int engine_init(std::unique_ptr<Engine> &engine, EngineConfig config);

// The main log as an engine's log sink.
LogSink main_log_sink();
