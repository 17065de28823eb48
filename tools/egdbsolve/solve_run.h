#pragma once
// Solving every slice of 2 to n pieces into a folder of raw files.

#include <cstdint>
#include <cstdio>
#include <string>

#include "egdb/material.h"

struct SolveOptions {
    int pieces = 4;
    std::string folder;
    int jobs = 2;
    long memory_mb = 0;  // 0: no limit
    bool progress = false;
};

enum SolveStatus : int { SOLVE_DONE = 0, SOLVE_FAILED = 1, SOLVE_BAD_INPUT = 2 };

// Bytes solving material `m` takes: its work arrays and every material a
// move leads to.
std::uint64_t solve_memory_need(const Material &m);

// Solves the slices not yet in the folder, prints a summary line per slice on
// `out` (and into "summary.txt" in the folder), progress on `log` when asked.
SolveStatus run_solve(const SolveOptions &options, std::FILE *out, std::FILE *log, std::string &error);
