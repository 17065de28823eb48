#pragma once
// Subcommands of tarnwick-cli register themselves here from their own files,
// so that adding a command never touches main.cpp.

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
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

// Whether `path` is a regular file we can read; otherwise one line
// "<command>: cannot read <path>: <reason>" and exit status 2.
bool readable_file(const std::string &command, const std::string &path);

// A file we are about to write: refused (one line, exit status 2) when it
// is a folder or something other than a regular file, when its folder is
// missing or not writable, or when it exists and `overwrite` is false.
bool writable_file(const std::string &command, const std::string &path, bool overwrite = true);

// A finite number from `min` to `max` (no NaN, no infinity), with a short
// message that names the range.
CLI::Validator number_in(double min, double max);

}  // namespace cli
