/*
 * Keeps the clock, history and node-count helpers of the shared search state; history entries and
 * counters are relaxed atomics, so threads use them without a lock.
 */
#include "search/search_state.h"


double elapsed_seconds(const SearchShared &s) {
    std::int64_t ms = now_ms() - s.start_ms;
    if (ms < 1) ms = 1;
    return static_cast<double>(ms) / 1000.0;
}

void clear_history(SearchShared &s) {
    for (auto &row : s.history)
        for (auto &h : row) h.store(0, std::memory_order_relaxed);
}

// The term n * v / 512 pulls the entry back as it grows. It balances the gain 32 * n at v = 16384,
// below the int16_t maximum of 32767.
void history_good(SearchShared &s, int from_bit, int to_bit, Depth depth) {
    auto &h = s.history[from_bit][to_bit];
    const int n = whole_plies(depth);
    const int v = h.load(std::memory_order_relaxed);
    h.store(static_cast<std::int16_t>(v + 32 * n - n * v / 512), std::memory_order_relaxed);
}

void history_bad(SearchShared &s, int from_bit, int to_bit, Depth depth) {
    auto &h = s.history[from_bit][to_bit];
    const int n = whole_plies(depth);
    const int v = h.load(std::memory_order_relaxed);
    h.store(static_cast<std::int16_t>(v - 32 * n - n * v / 512), std::memory_order_relaxed);
}


bool is_promotion(const Position &before, const Move &m, Colour side) {
    return bit_count(colour_set(m, side) & m.kings) > bit_count(colour_set(before, side) & before.kings);
}

// With a 7-piece database, 20 root pieces give 21 - 20 = 1, and 17 or fewer give 4.
int probe_depth_limit(int p, int n) {
    switch (n) {
    case 6: return p > 12 ? 14 - p : 2;
    case 7: return p > 17 ? 21 - p : 4;
    case 8:
    case 9: return p > 18 ? 14 - p / 2 : 5;
    default: return -5;
    }
}

std::uint64_t total_nodes(const SearchShared &s) {
    std::uint64_t n = 0;
    for (const ThreadRecord &t : s.thread) n += t.nodes.get();
    return n;
}
