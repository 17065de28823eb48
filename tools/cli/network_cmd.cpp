// tarnwick-cli network init: writes an untrained network of small random
// parameters, for tests and speed measurements (it does not play well).

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

#include "commands.h"
#include "eval/network_file.h"
#include "eval/network_init.h"

namespace {

struct InitOptions {
    std::uint64_t seed = 1;
    std::string out;
    bool force = false;
};

void init(const InitOptions &o) {
    if (!cli::writable_file("network init", o.out, o.force)) return;
    if (!write_network(o.out, random_network(o.seed))) {
        std::cerr << "network init: cannot write " << o.out << '\n';
        cli::exit_status() = 1;
        return;
    }
    std::cout << "wrote " << o.out << " (untrained, seed " << o.seed << ")\n";
}

cli::RegisterCommand reg([](CLI::App &app) {
    auto *network = app.add_subcommand("network", "Network evaluation files");
    network->require_subcommand(1);
    auto o = std::make_shared<InitOptions>();
    auto *init_cmd = network->add_subcommand(
        "init", "Write an untrained network of random parameters (for tests and benchmarks, not for play)");
    init_cmd->add_option("--seed", o->seed, "Seed of the random parameters")->capture_default_str();
    init_cmd->add_option("--out", o->out, "File to write")->required();
    init_cmd->add_flag("--force", o->force, "Replace the file when it exists");
    init_cmd->callback([o] { init(*o); });
});

}  // namespace
