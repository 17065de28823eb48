/*
 * Adds the evaluation options for one match player and turns the parsed choice into a loaded
 * network. The player's letter becomes part of the option names and must be set first; "a" gives
 * --eval-a and --network-a. Parsing writes into the same choice object, so it must outlive the
 * parse, and player_network is meant for afterwards.
 */
#include "player_eval_option.h"

#include "commands.h"
#include "eval/network_file.h"

namespace cli {

void add_player_eval_options(CLI::App *match, PlayerEval &choice) {
    const std::string p = choice.player;
    match->add_option("--eval-" + p, choice.eval, "Evaluation of player " + p + ": pattern (its weights) or network")
        ->check(CLI::IsMember({"pattern", "network"}))
        ->capture_default_str();
    match->add_option("--network-" + p, choice.network_file, "Network file of player " + p + " for --eval-" + p + " network");
}

std::shared_ptr<const Network> player_network(const PlayerEval &choice, bool &ok) {
    const std::string p = choice.player;
    ok = false;
    if (choice.eval != "network") {
        // A null result has two meanings, and ok separates them: true for the pattern evaluation,
        // false for a refusal.
        if (choice.network_file.empty()) return ok = true, nullptr;
        fail_input("match: --network-" + p + " needs --eval-" + p + " network");
        return nullptr;
    }
    if (choice.network_file.empty()) {
        fail_input("match: --eval-" + p + " network needs --network-" + p + " <file>");
        return nullptr;
    }
    auto net = std::make_shared<Network>();
    std::string reason;
    if (!read_network(choice.network_file, *net, reason)) {
        fail_input("match: cannot use network " + choice.network_file + ": " + reason);
        return nullptr;
    }
    ok = true;
    return net;
}

}  // namespace cli
