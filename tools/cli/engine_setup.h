#pragma once
// What the engine commands share: reading a position argument and starting
// the engine with its logs in the data folder.

#include <string>

#include "board/position.h"

namespace cli {

// Reads a FEN argument; on failure prints the error and sets exit status 2.
bool read_position(const std::string &fen, Position &p, int &side);

// Data folder and logs, weights, a table of `hash_mb`. On failure prints the
// error and sets exit status 1.
bool start_engine(int hash_mb);

}  // namespace cli
