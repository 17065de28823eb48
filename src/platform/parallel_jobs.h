#pragma once
// Runs work on several threads at once, one per job (the tools give each
// job engines of its own, so that nothing searched in one is seen by another).

#include <functional>

// Calls `work(job)` for job 0..jobs-1, each on a thread of its own, and
// waits for all of them. False when a job returned false, threw, or could
// not be started.
bool run_jobs(int jobs, const std::function<bool(int job)> &work);
