#pragma once
// `egdb catalogs`: derives both catalog sets from a folder of solved values
// and writes them as a source file.

#include <cstdio>
#include <string>

struct CatalogRunOptions {
    std::string from;      // folder of raw value files (2 to 5 pieces)
    std::string out;       // the source file to write
    int pieces = 5;
    int jobs = 2;
};

// Returns 0 when done, 2 on bad input (message in `error`).
int run_catalogs(const CatalogRunOptions &o, std::FILE *log, std::string &error);
