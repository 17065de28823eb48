#pragma once
// Subcommands of tarnwick-cli register themselves here from their own files,
// so that adding a command never touches main.cpp.

#include <CLI/CLI.hpp>

#include <functional>
#include <vector>

namespace cli {

// Adds one or more subcommands to the application.
using CommandSetup = std::function<void(CLI::App &app)>;

std::vector<CommandSetup> &command_table();

struct RegisterCommand {
    explicit RegisterCommand(CommandSetup setup) { command_table().push_back(std::move(setup)); }
};

// Exit status a subcommand callback leaves for main(); 0 unless set.
int &exit_status();

// Prints one line on stderr and sets exit status 2 (bad input).
void fail_input(const std::string &message);

}  // namespace cli
