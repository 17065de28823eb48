#pragma once
// Searching book positions in several processes. The engine has one global
// state, so each worker is a process of its own with its own engine, made
// by `make_value` after the fork; it answers one position at a time over pipes.

#include <functional>
#include <vector>

#include "bookbuilder/book_builder.h"

struct BookJobs {
    std::vector<int> pids;
    std::vector<int> to_worker;    // write ends
    std::vector<int> from_worker;  // read ends
};

// Starts `count` worker processes. Call before the calling process starts
// any thread. The parent ignores SIGPIPE from then on, so that a worker that
// died shows as a failed write rather than ending the parent.
bool start_book_jobs(int count, const std::function<BookValueFunction()> &make_value, BookJobs &jobs);

// Spreads a batch over the workers in turn; empty when a worker fails.
BookBatchFunction book_jobs_values(BookJobs &jobs);

// Closes the pipes and waits for the workers; true when all ended cleanly.
bool stop_book_jobs(BookJobs &jobs);
