#pragma once
// Weights for the command-line programs: "weights.bin" in the working folder
// when there is one, else the copy next to the running executable.

#include <string>

#include "eval/weights.h"

// The path that load_program_weights reads.
std::string program_weights_path();

// load_weights on that path; 0 on success, 1 on failure (a line in `log`).
int load_program_weights(EvalWeights &weights, const LogSink &log);
