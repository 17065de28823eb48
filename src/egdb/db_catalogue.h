#pragma once
// The database kinds, the names of their files and the order of a driver's
// file table.

#include <string>
#include <vector>

#include "egdb/egdb_driver.h"

struct KindFiles {
    const char *index_suffix;
    const char *data_suffix;
    int max_total;     // largest piece count of the kind
    int one_file_max;  // counts up to this are kept in one file per count
};

// The suffixes and counts of a kind; null for kind 2 and unknown codes.
const KindFiles *kind_files(int kind);
bool is_wld_kind(int kind);

struct DbFileName {
    std::string base;  // "db4" or "db6-2130"
    int pieces = 0;
    int stronger = 0;  // pieces of the stronger side (min(n - 1, 5) for a one-file count)
};

// The file names of `kind` for every count from 2 up to min(max total,
// max_pieces), in file-table order.
std::vector<DbFileName> file_table_names(int kind, int max_pieces);

// The index file whose CRC proves a set of `pieces` pieces kept one file per
// count up to `one_file_max` and one per material above: "db5.idx1",
// "db6-3030.idx1" (the even split of men), "db5.idx_dtw" with that suffix.
std::string detection_file_name(int pieces, int one_file_max, const std::string &index_suffix);

// `directory` with a "/" added when it is not empty and has none at the end.
std::string directory_prefix(const std::string &directory);
