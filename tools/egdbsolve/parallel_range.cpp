/*
 * Threads take chunks from a shared counter until it reaches the count, so a slow chunk holds up
 * only its own thread. The work runs concurrently and must guard whatever its chunks share.
 */
#include "egdbsolve/parallel_range.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

void parallel_range(int jobs, std::uint64_t count, const std::function<void(std::uint64_t, std::uint64_t)> &work) {
    constexpr std::uint64_t CHUNK = 1 << 14;
    std::atomic<std::uint64_t> next{0};
    auto worker = [&] {
        for (;;) {
            const std::uint64_t begin = next.fetch_add(CHUNK);
            if (begin >= count) return;
            work(begin, std::min(count, begin + CHUNK));
        }
    };
    std::vector<std::thread> threads;
    const std::uint64_t chunks = (count + CHUNK - 1) / CHUNK;
    // No more threads than chunks: 40000 indices make 3 chunks, so 8 jobs start 2 extra threads.
    const int extra = static_cast<int>(std::min<std::uint64_t>(std::max(jobs, 1), std::max<std::uint64_t>(chunks, 1))) - 1;
    for (int i = 0; i < extra; ++i) threads.emplace_back(worker);
    worker();
    for (auto &t : threads) t.join();
}
