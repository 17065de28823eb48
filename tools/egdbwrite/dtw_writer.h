#pragma once
// `egdb write --dtw`: turns a folder of solved values into a set of
// distance-to-win files (".idx_dtw" binary index and ".cpr_dtw" data, one
// pair per file of the set layout, every slice cut into subslices of 2^30
// positions), each written under a temporary name and renamed when
// complete. The same values always give the same bytes.
//
// Within a data file the subslices follow one another in index order: each
// starts at the next free miniblock (so it may share a block with the one
// before) and goes on through consecutive miniblocks. The file ends with
// whole 4096-byte blocks.

#include <cstdio>
#include <string>

#include "egdbwrite/set_writer.h"

// Returns 0 when done, 2 on bad input, 1 when a file cannot be written
// (message in `error`). Prints a line per file pair on `log`.
int write_dtw_set(const WriteOptions &o, std::FILE *log, WriteSummary &summary, std::string &error);

// The rows a new set adds to the detection table and the known-CRC table.
void print_dtw_crc_rows(const WriteSummary &s, std::FILE *out);
