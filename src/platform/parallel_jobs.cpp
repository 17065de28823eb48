/*
 * Starts one future per job, then collects them in order; a std::exception thrown by a job counts
 * as a failed job.
 */
#include "platform/parallel_jobs.h"

#include <exception>
#include <future>
#include <system_error>
#include <vector>

namespace {

bool job_succeeded(std::future<bool> &job) {
    try {
        return job.get();
    } catch (const std::exception &) {
        return false;
    }
}

}  // namespace

bool run_jobs(int jobs, const std::function<bool(int job)> &work) {
    std::vector<std::future<bool>> running;
    bool ok = true;
    try {
        for (int j = 0; j < jobs; ++j) running.push_back(std::async(std::launch::async, work, j));
    } catch (const std::system_error &) {
        ok = false;  // no thread for this job; the ones started still finish
    }
    // The call stands left of && so that each future is collected even after a failure.
    for (std::future<bool> &job : running) ok = job_succeeded(job) && ok;
    return ok;
}
