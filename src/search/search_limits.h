#pragma once
// What a caller asks of one search.

#include <cstdint>

// The most search threads one engine runs.
inline constexpr int MAX_THREADS = 16;

struct SearchLimits {
    double time_per_move = 1.0;  // seconds the search may use (the soft and hard limits follow from it)
    int depth = 0;               // stop after this iteration; 0: only time stops the search
    std::uint64_t nodes = 0;     // stop once this many nodes are searched (from depth 5 on); 0: no limit
    bool analysis = false;       // no double depth steps
    bool allscores = false;      // every root move gets its own exact score
    bool book = true;            // the opening book may answer
    bool search_forced = false;  // a single reply is searched too (analysis) instead of played at once
    bool fast = false;           // a fast game: no database check of the move when the hard limit is below 1 s
};

// A search to `depth` without the book and without time limits (analysis
// of a fixed depth: benchmarks, the book builder, training games).
inline SearchLimits fixed_depth_limits(int depth) {
    SearchLimits l;
    l.time_per_move = 1e9;
    l.depth = depth;
    l.analysis = true;
    l.book = false;
    return l;
}

// Time limits in seconds, set from the time per move before a search.
struct TimeLimits {
    double time_per_move = 1.0;
    double soft = 0.65;
    double double_step = 0.34;
    double hard = 2.9;
};
// The limits for a time per move; `analysis` switches the double step off.
TimeLimits limits_for(double time_per_move, bool analysis);
