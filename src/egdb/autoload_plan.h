#pragma once
// Which data files a win/loss/draw driver holds wholly in memory.

#include <vector>

#include "egdb/wld_tables.h"

// The size in MB up to which files are held in memory, given the size of
// the whole database and the MB left of the budget after the index data.
int autoload_threshold(long long total_mb, long long free_mb);

// The largest piece count whose files are always held in memory.
int always_loaded_below(int kind);

// File-table entries in the order they are considered: the one-file counts
// and then the per-material files, fewer kings first.
std::vector<int> autoload_order(int kind, const std::vector<DbFile> &files, const SliceTable &slices,
                                int max_pieces);
