#include "network_option.h"

#include "commands.h"
#include "eval/network_file.h"

namespace cli {

void add_eval_options(CLI::App *command, EvalChoice &choice) {
    command->add_option("--eval", choice.eval, "Evaluation: pattern (the weights file) or network")
        ->check(CLI::IsMember({"pattern", "network"}))
        ->capture_default_str();
    command->add_option("--network", choice.network_file, "Network file for --eval network");
}

std::shared_ptr<const Network> chosen_network(const std::string &command, const EvalChoice &choice, bool &ok) {
    ok = true;
    if (choice.eval != "network") {
        if (!choice.network_file.empty()) {
            ok = false;
            fail_input(command + ": --network needs --eval network");
        }
        return nullptr;
    }
    if (choice.network_file.empty()) {
        ok = false;
        fail_input(command + ": --eval network needs --network <file>");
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
