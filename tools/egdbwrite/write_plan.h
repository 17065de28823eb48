#pragma once
// What a write makes: the piece count and the files of the set, checked
// against the values present before anything is written.
//
// Without materials named, the whole set of 2 to `pieces` (or the largest
// complete count in the folder). With materials named ("2211", ...), just
// their per-material files: a part of a large set written as soon as its
// values exist, kept by a later full write with --resume.

#include <string>
#include <vector>

#include "egdbwrite/set_layout.h"
#include "egdbwrite/set_writer.h"

struct WritePlan {
    int pieces = 0;
    std::vector<SetFile> files;
};

// 0 when the plan is made and the output folder exists; 2 on bad input (a
// missing raw file, a name that is no per-material file of a set), 1 when the
// folder cannot be made. The message is in `error`.
int plan_write(const WriteOptions &o, WritePlan &plan, std::string &error);
