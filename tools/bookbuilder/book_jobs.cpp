/*
 * Answers a batch of book positions on several threads, one value function to each. The jobs are
 * started once, serve any number of batches and are then stopped; a failure on the way is
 * remembered in the shared BookJobs, which must outlive the batch function that refers to it.
 */
#include "bookbuilder/book_jobs.h"

#include "platform/parallel_jobs.h"

namespace {

// Job `job` of `count` answers queries job, job + count, ...
bool answer_share(const BookValueFunction &value, const std::vector<BookQuery> &queries, std::size_t job,
                  std::size_t count, std::vector<int> &out) {
    // With 3 jobs and 8 queries, job 1 answers 1, 4 and 7. No two jobs write the same element, so
    // `out` needs no lock.
    for (std::size_t i = job; i < queries.size(); i += count) out[i] = value(queries[i].position, queries[i].side);
    return true;
}

// Runs every job's share on a thread of its own; false when one failed.
bool answer_batch(const BookJobs &jobs, const std::vector<BookQuery> &queries, std::vector<int> &out) {
    const std::size_t count = jobs.values.size();
    return run_jobs(static_cast<int>(count), [&](int job) {
        return answer_share(jobs.values[static_cast<std::size_t>(job)], queries, static_cast<std::size_t>(job), count,
                            out);
    });
}

}  // namespace

bool start_book_jobs(int count, const std::function<BookValueFunction()> &make_value, BookJobs &jobs) {
    for (int i = 0; i < count && !jobs.failed; ++i) {
        try {
            jobs.values.push_back(make_value());
        } catch (const std::exception &) {
            // An exception is turned into an empty function, so the test below handles both kinds
            // of failure.
            jobs.values.push_back(nullptr);
        }
        jobs.failed = !jobs.values.back();
    }
    return !jobs.failed;
}

BookBatchFunction book_jobs_values(BookJobs &jobs) {
    return [&jobs](const std::vector<BookQuery> &queries) {
        if (jobs.values.empty() || jobs.failed) return std::vector<int>{};
        // Sized before the threads start, because they write by index and must not make the vector
        // grow.
        std::vector<int> out(queries.size());
        jobs.failed = !answer_batch(jobs, queries, out);
        return jobs.failed ? std::vector<int>{} : out;
    };
}

bool stop_book_jobs(BookJobs &jobs) {
    // Read first, since the reset on the next line clears the flag.
    const bool clean = !jobs.failed;
    jobs = BookJobs{};
    return clean;
}
