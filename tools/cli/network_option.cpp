/*
 * Turns --eval and --network into the network a command searches with. named_network handles a
 * file the user named, and chosen_network builds on it, falling back to the program's own network
 * when the network evaluation is chosen without a file. Both report a refusal through `ok`,
 * because a null result also stands for "no network".
 */
#include "network_option.h"

#include <iostream>

#include "app/settings_store.h"
#include "commands.h"
#include "eval/network_file.h"
#include "eval/program_network.h"

namespace cli {

void add_eval_options(CLI::App *command, EvalChoice &choice) {
    command->add_option("--eval", choice.eval,
                        "Evaluation: pattern (the weights file) or network (default: pattern, for dxp and hub the stored "
                        "choice; TARNWICK_EVAL overrides)")
        ->check(CLI::IsMember({"pattern", "network"}));
    command->add_option("--network", choice.network_file,
                        "Network file for the network evaluation (default: the program's network.twnet)");
}

EvaluationKind chosen_evaluation(const EvalChoice &choice) {
    if (choice.eval == "network") return EvaluationKind::network;
    if (choice.eval == "pattern") return EvaluationKind::pattern;
    return choice.network_file.empty() ? starting_evaluation(app_settings4()) : EvaluationKind::network;
}

std::shared_ptr<const Network> named_network(const std::string &command, const EvalChoice &choice, bool &ok) {
    ok = true;
    if (choice.network_file.empty()) return nullptr;
    // A file named beside the pattern evaluation would go unused, so the pair is refused instead
    // of ignored.
    if (chosen_evaluation(choice) != EvaluationKind::network) {
        ok = false;
        fail_input(command + ": --network needs --eval network");
        return nullptr;
    }
    auto net = std::make_shared<Network>();
    std::string reason;
    if (!read_network(choice.network_file, *net, reason)) {
        ok = false;
        fail_input(command + ": cannot use network " + choice.network_file + ": " + reason);
        return nullptr;
    }
    return net;
}

// Returns early in three cases: a refusal, a file already loaded, or an evaluation that needs no
// network.
std::shared_ptr<const Network> chosen_network(const std::string &command, const EvalChoice &choice, bool &ok) {
    std::shared_ptr<const Network> named = named_network(command, choice, ok);
    if (!ok || named || chosen_evaluation(choice) != EvaluationKind::network) return named;
    // Log lines go to standard error under the command's name, apart from its results.
    return load_program_network([&command](const std::string &line) { std::cerr << command << ": " << line << '\n'; });
}

}  // namespace cli
