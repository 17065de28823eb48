#pragma once
// Putting the shares of one series back together: the records of every
// item in item order, as one process working through the whole series
// would have written them.

#include <string>
#include <vector>

#include "training/share_file.h"

struct NamedShare {
    std::string file;  // for the messages
    Share share;
};

// Checks that the shares are of one series and kind `kind`, that each
// share of it is there exactly once, and joins them. False with `error`
// naming what is wrong: a file of another series or kind, two files of one
// share, the shares that are missing.
bool join_shares(const std::string &kind, const std::vector<NamedShare> &shares, std::vector<TrainingRecord> &records,
                 std::string &error);
