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
    bool low_memory = false;  // every material in the low-memory mode
    std::string material;     // "2211": solve this material of `pieces` pieces alone; empty: all
};

// How a material is solved: with lists of positions by distance and its
// successors read into memory, or in the low-memory mode (no lists, 64-bit
// indices, successors mapped from their files).
enum SolveMode : int { SOLVE_IN_MEMORY = 0, SOLVE_LOW_MEMORY = 1 };

enum SolveStatus : int { SOLVE_DONE = 0, SOLVE_FAILED = 1, SOLVE_BAD_INPUT = 2 };

// The mode material `m` is solved in: the low-memory mode when asked for,
// when a side has 2^31 positions or more (the lists number positions in 32
// bits), or when the in-memory mode would need more than IN_MEMORY_LIMIT_MB
// or the --memory limit. The low-memory mode is also the faster one on
// large materials (it walks the positions of a distance in index order), so
// the in-memory mode is kept for the small ones.
SolveMode solve_mode(const Material &m, const SolveOptions &o);
inline constexpr long IN_MEMORY_LIMIT_MB = 1024;

// Bytes solving material `m` takes in `mode`: in memory its work arrays and
// lists and every material a move leads to; in the low-memory mode its work
// arrays alone (the successors' files are mapped: their pages sit in the
// page cache, which gives them up under memory pressure).
std::uint64_t solve_memory_need(const Material &m, SolveMode mode);
// Bytes of the successors' files the low-memory mode maps.
std::uint64_t mapped_successor_bytes(const Material &m);

// Solves the slices not yet in the folder, prints a summary line per slice on
// `out` (and into "summary.txt" in the folder), progress on `log` when asked.
// With `material` set, solves that material alone (refused, naming the
// missing files, until every material its moves lead to is in the folder),
// writes its raw files and nothing else, and prints its summary lines on
// `out` only; a run without `material` over the whole folder then writes
// "summary.txt" as a run that solved everything would.
SolveStatus run_solve(const SolveOptions &options, std::FILE *out, std::FILE *log, std::string &error);
