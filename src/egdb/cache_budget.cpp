/*
 * Sizes the cache from a megabyte budget: with 100 MB and 20 MB allocated, 80 MB is divided by the
 * buffer size; with 90 MB allocated the minimum is taken.
 */
#include "egdb/cache_budget.h"

#include <algorithm>

CacheBudget cache_buffer_count(std::uint64_t blocks, std::uint64_t allocated, int cache_mb,
                               std::uint64_t bytes_per_buffer, int min_buffers) {
    constexpr std::uint64_t MB = 1024 * 1024;
    if (blocks == 0) return {};
    const std::uint64_t mb = static_cast<std::uint64_t>(std::max(cache_mb, 0));
    // Passing this test also means `allocated` is below the budget, so the unsigned subtraction
    // cannot wrap.
    if ((allocated + 10 * MB) / MB < mb)
        return {static_cast<int>(std::min<std::uint64_t>(blocks, (mb * MB - allocated) / bytes_per_buffer)), false};
    return {static_cast<int>(std::min<std::uint64_t>(blocks, static_cast<std::uint64_t>(min_buffers))), true};
}
