#pragma once
// Spreads a range of indices over threads in chunks.

#include <cstdint>
#include <functional>

// Calls `work(begin, end)` for consecutive chunks of [0, count) on `jobs`
// threads (the calling thread is one of them) and waits for all.
void parallel_range(int jobs, std::uint64_t count, const std::function<void(std::uint64_t, std::uint64_t)> &work);
