#pragma once
// The evaluation a searching command uses: `--eval pattern|network` and
// `--network <file>`. Without --eval the command uses the settings' choice
// (the pattern evaluation unless the command reads the stored settings and
// they choose the network); `--network` alone implies the network.

#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "app/settings4.h"
#include "eval/network.h"

namespace cli {

struct EvalChoice {
    std::string eval;          // "pattern", "network", or empty: the settings' choice
    std::string network_file;  // empty: the program's network file
};

// Adds --eval and --network to a command.
void add_eval_options(CLI::App *command, EvalChoice &choice);

// The evaluation the choice comes to.
EvaluationKind chosen_evaluation(const EvalChoice &choice);

// The network file named on the command line, read; null when none is
// named. A named file that cannot be used is refused with one line naming
// it and the reason, and exit status 2; `ok` is then false. So is
// `--network` with `--eval pattern`.
std::shared_ptr<const Network> named_network(const std::string &command, const EvalChoice &choice, bool &ok);

// The network to search with: null for the pattern evaluation. A named
// file is read as by named_network; without one, the program's network file,
// and when that cannot be used the pattern evaluation with a line on stderr.
std::shared_ptr<const Network> chosen_network(const std::string &command, const EvalChoice &choice, bool &ok);

}  // namespace cli
