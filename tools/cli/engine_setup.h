#pragma once
// What the engine commands share: reading a position argument and starting
// the engine with its logs in the data folder.

#include <string>

#include "board/position.h"

class Engine;

namespace cli {

// Reads a FEN argument; on failure prints the error and sets exit status 2.
bool read_position(const std::string &fen, Position &p, int &side);

// Data folder and logs, weights, a table of `hash_mb`, `threads` search
// threads and the settings' book mode: the command's engine, which lives
// until the program ends. On failure prints the error, sets exit status 1
// and returns null.
// With `databases` the endgame databases of the settings are opened too.
Engine *start_engine(int hash_mb, int threads = 1, bool databases = false);

}  // namespace cli
