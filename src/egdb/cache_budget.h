#pragma once
// The block cache's size, common to the drivers that keep one.

#include <cstdint>
#include <vector>

struct CacheBudget {
    int buffers = 0;
    bool minimum = false;  // the budget was too small: the minimum count was taken
};

// Buffers for `blocks` cacheable blocks: what `cache_mb` leaves after the
// `allocated` bytes at `bytes_per_buffer` each, when the budget is more than
// 10 MB above them; otherwise `min_buffers`. Never more than `blocks`.
CacheBudget cache_buffer_count(std::uint64_t blocks, std::uint64_t allocated, int cache_mb,
                               std::uint64_t bytes_per_buffer, int min_buffers);

