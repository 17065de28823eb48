#pragma once
// Searching book positions on several threads at once. Each job has a value
// function of its own (with an engine and a table of its own), made by
// `make_value` when the jobs start; a batch is spread over the jobs in turn,
// position i to job i % jobs, and each job answers its positions in order.

#include <functional>
#include <vector>

#include "bookbuilder/book_builder.h"

struct BookJobs {
    std::vector<BookValueFunction> values;  // one per job
    bool failed = false;                    // a job could not start or a search failed
};

// Makes the value functions of `count` jobs; false (and the jobs failed)
// when `make_value` gives an empty function or throws.
bool start_book_jobs(int count, const std::function<BookValueFunction()> &make_value, BookJobs &jobs);

// Spreads a batch over the jobs, which search at the same time; empty when
// the jobs have failed, now or before.
BookBatchFunction book_jobs_values(BookJobs &jobs);

// Ends the jobs (their value functions and engines go); true when none failed.
bool stop_book_jobs(BookJobs &jobs);
