#pragma once
// tarnwick-cli egdb catalogs | write: the compressed win/loss/draw files and the distance-to-win files.

#include <CLI/CLI.hpp>

void add_egdb_write_commands(CLI::App &egdb);
