#pragma once
// The `level` command: how long the next search may run.

#include <cstdint>
#include <optional>
#include <string>

#include "hub/hub_line.h"
#include "search/search_limits.h"

struct HubLevel {
    int depth = 0;                // 0: none
    std::uint64_t nodes = 0;      // 0: none
    double move_time_s = 0;       // 0: none; at most this long for the move
    bool clock = false;           // `time=` given: the engine's clock
    double time_s = 0;            // left on the engine's clock
    int moves = 0;                // moves left to the next time control; 0: the rest of the game
    double increment_s = 0;       // added to the clock before each move
    bool infinite = false;        // until `stop`
};

// Reads a `level` line; false with the reason in `error` for a bad value or
// a line that sets nothing.
bool read_hub_level(const HubLine &line, HubLevel &level, std::string &error);

// The search limits of a level. The clock plans the move as the desktop
// program's game clock does; `pieces` counts both colours.
struct HubSearchLimits {
    SearchLimits limits;
    std::optional<TimeLimits> time_limits;
    double time_per_move_s = 0;  // the time the move may take; 0: no time limit
};
HubSearchLimits hub_search_limits(const HubLevel &level, int pieces, bool pondering);

// The level that asks for `limits` (and `time_limits` when given).
HubLine hub_level_line(const SearchLimits &limits, const std::optional<TimeLimits> &time_limits);
