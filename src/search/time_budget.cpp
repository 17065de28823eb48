/*
 * Turns clock time into a time per move: spread it over the expected moves, scale it up to a hard
 * limit, cap that, and divide the factor out again.
 */
#include "search/time_budget.h"

#include <algorithm>
#include <cmath>

namespace {

// The engine's hard-limit factor: the search may run this many times the
// time per move.
constexpr double HARD_FACTOR = 2.9;

double ponder_factor(bool pondering) { return pondering ? 1.5375 : 1.23; }

// The moves the game is expected to last from here.
double expected_moves(int pieces) { return pieces * 1.0588235294117647 + 0.6470588235294112; }

// NaN fails every less-than comparison, so it needs its own test.
double at_least_minimum(double seconds) { return std::isnan(seconds) || seconds < 0.002 ? 0.002 : seconds; }

}  // namespace

double increment_time_per_move(double remaining_s, double increment_s, double operator_s, int pieces,
                               bool pondering) {
    // The cap bounds the hard limit, not the time per move, hence the later division by
    // HARD_FACTOR.
    const double cap = std::max(0.0, remaining_s - (increment_s * 0.02 + 0.005) - operator_s);
    const int n = static_cast<int>(expected_moves(pieces));
    const double t = (remaining_s + n * increment_s - (increment_s * 0.01 + operator_s) * n) / n *
                     ponder_factor(pondering) * HARD_FACTOR;
    return at_least_minimum(std::min(t, cap) / HARD_FACTOR);
}

double period_time_per_move(double left_s, int moves_left, double operator_s, int pieces, bool pondering) {
    int n = static_cast<int>(std::lround(expected_moves(pieces)));
    if (n <= 7) n = 7;
    const int moves_to_plan = std::min(n, moves_left);
    const double l = (left_s - operator_s * moves_left) * 0.97;
    double r = std::max(l / moves_to_plan, 0.0) * ponder_factor(pondering) * HARD_FACTOR;
    // With 600 s for 40 moves, 20 pieces and no operator time, l is 582 and 22 moves are planned:
    // about 94.4 stays under 582 / 6 = 97, giving about 32.5 s.
    if (moves_to_plan >= 16) r = std::min(r, l / 6);
    else if (moves_to_plan >= 11) r = std::min(r, l / 5);
    else if (moves_to_plan >= 5) r = std::min(r, l * 0.25);
    else r = std::min(r, moves_to_plan < 2 ? l : l / moves_to_plan);
    return at_least_minimum(r / HARD_FACTOR);
}
