#include "search/search_state.h"

#include <chrono>

SearchShared search_shared_state;

SearchLimits limits_for(double t, bool analysis) {
    SearchLimits l;
    l.time_per_move = t;
    l.soft = 0.65 * t;
    l.double_step = (t <= 0.005 || analysis) ? 0.0 : 0.34 * t;
    l.hard = 2.9 * t;
    return l;
}

std::int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

double elapsed_seconds() {
    std::int64_t ms = now_ms() - search_shared().start_ms;
    if (ms < 1) ms = 1;
    return static_cast<double>(ms) / 1000.0;
}

void clear_history() {
    for (auto &row : search_shared().history)
        for (auto &h : row) h.store(0, std::memory_order_relaxed);
}

void history_good(int from_bit, int to_bit, int depth) {
    auto &h = search_shared().history[from_bit][to_bit];
    const int n = depth / 8;
    const int v = h.load(std::memory_order_relaxed);
    h.store(static_cast<std::int16_t>(v + 32 * n - n * v / 512), std::memory_order_relaxed);
}

void history_bad(int from_bit, int to_bit, int depth) {
    auto &h = search_shared().history[from_bit][to_bit];
    const int n = depth / 8;
    const int v = h.load(std::memory_order_relaxed);
    h.store(static_cast<std::int16_t>(v - 32 * n - n * v / 512), std::memory_order_relaxed);
}


bool is_promotion(const Position &before, const Move &m, int side) {
    return bit_count(colour_set(m, side) & m.kings) > bit_count(colour_set(before, side) & before.kings);
}
