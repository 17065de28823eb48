#pragma once
// Runs work in child processes, one per job, so that each has an engine of
// its own (the engine's state is process-wide). Each child hands back a
// block of bytes; the parent gets them in worker order.

#include <functional>
#include <vector>

// Calls `work(worker, jobs)` in `jobs` forked children. A child's result is
// the bytes it returns; a child that returns false in `ok` or dies makes the
// whole run fail. Call before anything in this process starts threads.
bool run_workers(int jobs, const std::function<std::vector<unsigned char>(int worker, bool &ok)> &work,
                 std::vector<std::vector<unsigned char>> &outputs);
