/*
 * Collapses a value sequence into runs in one pass, opening a new run when the value changes or
 * the length cap is reached.
 */
#include "egdbwrite/value_runs.h"

std::vector<ValueRun> value_runs(std::span<const std::uint8_t> values) {
    constexpr std::uint32_t LONGEST = 0x7fffffff;
    std::vector<ValueRun> runs;
    for (std::uint8_t v : values) {
        if (runs.empty() || runs.back().value != v || runs.back().length == LONGEST)
            runs.push_back({1, v});
        else
            ++runs.back().length;
    }
    return runs;
}
