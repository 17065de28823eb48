#include "network_option.h"

#include "commands.h"
#include "eval/network_file.h"

namespace cli {

void add_eval_options(CLI::App *command, EvalChoice &choice) {
    const std::string &p = choice.player;
    command->add_option("--eval" + p, choice.eval, "Evaluation" + p + ": pattern (the weights file) or network")
        ->check(CLI::IsMember({"pattern", "network"}))
        ->capture_default_str();
    command->add_option("--network" + p, choice.network_file, "Network file for --eval" + p + " network");
}

std::shared_ptr<const Network> chosen_network(const std::string &command, const EvalChoice &choice, bool &ok) {
    ok = true;
    const std::string &p = choice.player;
    if (choice.eval != "network") {
        if (!choice.network_file.empty()) {
            ok = false;
            fail_input(command + ": --network" + p + " needs --eval" + p + " network");
        }
        return nullptr;
    }
    if (choice.network_file.empty()) {
        ok = false;
        fail_input(command + ": --eval" + p + " network needs --network" + p + " <file>");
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

}  // namespace cli
