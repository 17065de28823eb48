#pragma once
// Which sets a folder of solved values can make.

#include <string>

// The first raw file of the 2 to `pieces` piece set that is not in `from`,
// or "" when all are there.
std::string first_missing_values(const std::string &from, int pieces);

// The largest count (2 to 6) whose set is complete in `from`, or 0.
int largest_complete_set(const std::string &from);
