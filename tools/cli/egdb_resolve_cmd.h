#pragma once
// tarnwick-cli egdb resolve: the resolving search on one position.

#include <CLI/CLI.hpp>

void add_egdb_resolve_command(CLI::App &egdb);
