#pragma once
// Which sets a folder of solved values can make.

#include <string>
#include <vector>

#include "egdbwrite/set_layout.h"

// The first raw file that a slice of `files` needs and `from` lacks, or ""
// when all are there.
std::string first_missing_values(const std::string &from, const std::vector<SetFile> &files);

// The largest count (2 to 6) whose set is complete in `from`, or 0.
int largest_complete_set(const std::string &from);
