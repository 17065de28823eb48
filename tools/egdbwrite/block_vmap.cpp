/*
 * Ranks the stored values 1 to 3 by count and numbers them raw 0 to 2.
 */
#include "egdbwrite/block_vmap.h"

#include <algorithm>

BlockVmap vmap_by_count(const std::array<std::uint64_t, 4> &count) {
    std::array<std::uint8_t, 3> order{1, 2, 3};
    std::stable_sort(order.begin(), order.end(), [&](std::uint8_t a, std::uint8_t b) { return count[a] > count[b]; });
    // Counts of 10, 50 and 20 for the values 1, 2 and 3 give the order 2, 3, 1 and the byte 2 + 12
    // + 16 = 30.
    BlockVmap v;
    // Raw 3 keeps "unknown" (0).
    v.byte = static_cast<std::uint8_t>(order[0] | order[1] << 2 | order[2] << 4);
    for (int raw = 0; raw < 3; ++raw) v.raw_of[order[raw]] = static_cast<std::uint8_t>(raw);
    v.raw_of[0] = 3;
    return v;
}

BlockVmap frequency_vmap(std::span<const ValueRun> runs) {
    std::array<std::uint64_t, 4> count{};
    for (const ValueRun &r : runs) count[r.value & 3] += r.length;
    return vmap_by_count(count);
}
