#pragma once
// What the engine commands share: reading a position argument and starting
// the engine with its logs in the data folder.

#include <string>

#include "board/position.h"
#include "network_option.h"
#include "platform/log_sink.h"

class DatabaseStartup;
class Engine;

namespace cli {

// Reads a FEN argument whole (see read_fen_strictly); with `needs_game`
// a side without pieces is refused too. On failure prints one line naming
// `command` and the reason, and sets exit status 2.
bool read_position(const std::string &command, const std::string &fen, Position &p, int &side,
                   bool needs_game = true);

// The data folder, the instance number and the logs; says on stderr where
// the data folder is when the documents folder cannot be used.
void init_data();

// The main log as a sink, for the lines of the weights and book readers.
LogSink main_log();

// Data folder and logs, weights, the evaluation of `eval`, a table of
// `hash_mb`, `threads` search threads and the settings' book mode: the
// command's engine, which lives until the program ends. On failure prints
// the error, sets exit status 1 (2 for a network file named on the command
// line that cannot be used) and returns null. With `databases` the endgame
// databases of the settings are opened too.
Engine *start_engine(const std::string &command, const EvalChoice &eval, int hash_mb, int threads = 1,
                     bool databases = false);
// The databases start_engine opened; null when it opened none.
DatabaseStartup *engine_databases();

}  // namespace cli
