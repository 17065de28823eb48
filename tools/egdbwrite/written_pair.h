#pragma once
// Resuming a write: a file pair already whole in the output folder.
//
// Files are renamed to their names only when complete, the index file last
// and only after an older index file of the pair was removed, so a pair
// whose two files are both present was written to the end by one write;
// with `resume` set it is kept, counted in the summary and not written again.

#include <cstdio>
#include <string>

#include "egdbwrite/set_layout.h"
#include "egdbwrite/set_writer.h"

enum class PairState { TO_WRITE, KEPT, UNREADABLE };

// KEPT when the pair `file.base` + `index_suffix` / `data_suffix` was kept
// (its line is printed on `log` and its files, CRCs and positions added to
// `summary`); TO_WRITE when it is to be written; UNREADABLE (with `error`
// set) when a file of a whole pair cannot be read back.
PairState keep_written_pair(const WriteOptions &o, const SetFile &file, const std::string &index_suffix,
                       const std::string &data_suffix, std::FILE *log, WriteSummary &summary, std::string &error);
