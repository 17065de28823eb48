#pragma once
// The network the programs evaluate with when none is named: the file the
// environment's TARNWICK_NETWORK names, else "network.twnet" in the working
// folder when there is one, else the copy among the program's shipped files.

#include <memory>
#include <string>

#include "eval/network.h"
#include "platform/log_sink.h"

inline constexpr const char *NETWORK_FILE_NAME = "network.twnet";

// The path that load_program_network reads.
std::string program_network_path();

// The program's network; null, with a line in `log` saying that the pattern
// evaluation is used instead, when the file is missing, short, damaged or of
// another architecture.
std::shared_ptr<const Network> load_program_network(const LogSink &log);
