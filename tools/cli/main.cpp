#include "commands.h"

#include <iostream>

namespace cli {

std::vector<CommandSetup> &command_table() {
    static std::vector<CommandSetup> table;
    return table;
}

int &exit_status() {
    static int status = 0;
    return status;
}

void fail_input(const std::string &message) {
    std::cerr << message << '\n';
    exit_status() = 2;
}

}  // namespace cli

int main(int argc, char **argv) {
    CLI::App app{"Tarnwick International: international draughts engine, headless"};
    app.require_subcommand(1);
    for (auto &setup : cli::command_table()) setup(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    return cli::exit_status();
}
