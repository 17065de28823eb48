#pragma once
// The evaluation of one player of a match: `--eval-a pattern|network` with
// `--network-a <file>` (and the same with -b).

#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "eval/network.h"

namespace cli {

struct PlayerEval {
    std::string player;  // "a" or "b"
    std::string eval = "pattern";
    std::string network_file;
};

// Adds --eval-<player> and --network-<player> to the match command.
void add_player_eval_options(CLI::App *match, PlayerEval &choice);

// The network the player searches with: null for the pattern evaluation.
// A network file that cannot be used is refused with one line naming it and
// the reason, and exit status 2; `ok` is then false.
std::shared_ptr<const Network> player_network(const PlayerEval &choice, bool &ok);

}  // namespace cli
