#pragma once
// The evaluation a searching command uses: `--eval pattern|network` with
// `--network <file>`. No trained network ships yet, so `--eval network`
// needs the file named.

#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "eval/network.h"

namespace cli {

struct EvalChoice {
    std::string eval = "pattern";
    std::string network_file;
};

// Adds --eval and --network to a command.
void add_eval_options(CLI::App *command, EvalChoice &choice);

// The network to search with: null for the pattern evaluation. A network
// file that cannot be used is refused with one line naming it and the
// reason, and exit status 2; `ok` is then false.
std::shared_ptr<const Network> chosen_network(const std::string &command, const EvalChoice &choice, bool &ok);

}  // namespace cli
