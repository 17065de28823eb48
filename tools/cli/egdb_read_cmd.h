#pragma once
// tarnwick-cli egdb info | probe | verify: reading a database directory.

#include <CLI/CLI.hpp>

void add_egdb_read_commands(CLI::App &egdb);
