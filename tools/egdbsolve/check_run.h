#pragma once
// Re-deriving every stored value of a folder of raw files from the values of
// its successors.

#include <cstdio>
#include <string>
#include <vector>

enum CheckStatus : int { CHECK_CONSISTENT = 0, CHECK_INCONSISTENT = 1, CHECK_BAD_INPUT = 2 };

// Reports one line per slice on `out` and each inconsistency (with the
// position's FEN) on `err`. With `only` given ("2211", ...) just those
// materials are checked; a name with no raw file is bad input.
CheckStatus run_check(const std::string &folder, int jobs, std::FILE *out, std::FILE *err, std::string &error,
                      const std::vector<std::string> &only = {});
