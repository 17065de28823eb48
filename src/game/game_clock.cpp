#include "game/game_clock.h"

#include <algorithm>
#include <cmath>

#include "game/gui_mode.h"
#include "game/text_format.h"

namespace {

// The engine's hard-limit factor: the search may run this many times the
// time per move.
constexpr double HARD_FACTOR = 2.9;

void add_used(GameClock &c, int colour, double seconds) {
    std::atomic<double> &u = c.used[clock_index(colour)];
    u.store(u.load() + seconds);
}

double seconds_between(std::int64_t from, std::int64_t to) { return static_cast<double>(to - from) / 1000.0; }

double increment_budget(const GameClock &c, const Settings &s, const Settings2 &s2, double est, double f) {
    const double used = c.used[clock_index(c.engine_colour.load())].load();
    const double increment = s2.increment_seconds;
    const double op = s.operator_seconds;
    const double remaining = (c.moves.load() + 1) * increment + s2.initial_seconds - used;
    const double cap = std::max(0.0, remaining - (increment * 0.02 + 0.005) - op);
    const int n = static_cast<int>(est);
    const double t = (remaining + n * increment - (increment * 0.01 + op) * n) / n * f * HARD_FACTOR;
    const double result = std::min(t, cap) / HARD_FACTOR;
    return (std::isnan(result) || result < 0.002) ? 0.002 : result;
}

double period_budget(const GameClock &c, const Settings &s, double est, double f) {
    const int period = s.clock_moves;
    const int moves = c.moves.load();
    const double op = s.operator_seconds;
    if (moves >= period) {
        const double average = period > 0 ? s.clock_minutes * 60.0 / period - op : 0.1;
        return std::isnan(average) || average < 0.1 ? 0.1 : average;
    }
    const int left = period - moves;
    int n = static_cast<int>(std::lround(est));
    if (n <= 7) n = 7;
    const int moves_to_plan = std::min(n, left);
    const double used = c.used[clock_index(c.engine_colour.load())].load();
    const double l = (s.clock_minutes * 60.0 - used - op * left) * 0.97;
    double r = std::max(l / moves_to_plan, 0.0) * f * HARD_FACTOR;
    if (moves_to_plan >= 16) r = std::min(r, l / 6);
    else if (moves_to_plan >= 11) r = std::min(r, l / 5);
    else if (moves_to_plan >= 5) r = std::min(r, l * 0.25);
    else r = std::min(r, moves_to_plan < 2 ? l : l / moves_to_plan);
    const double result = r / HARD_FACTOR;
    return std::isnan(result) || result < 0.002 ? 0.002 : result;
}

}  // namespace

bool clock_start(GameClock &c, int mode, bool engine_thinking, std::int64_t now) {
    if (c.running.load() || (mode != NORMAL_MODE && mode != DXP_MODE)) return false;
    if (engine_thinking) c.engine_stamp.store(now);
    else c.user_stamp.store(now);
    c.running.store(1);
    return true;
}

void clock_stop(GameClock &c, bool engine_thinking, std::int64_t now) {
    if (!c.running.load()) return;
    c.running.store(0);
    if (engine_thinking) add_used(c, c.engine_colour.load(), seconds_between(c.engine_stamp.load(), now));
    else add_used(c, user_colour(c), seconds_between(c.user_stamp.load(), now));
}

void clock_reset(GameClock &c) {
    c.running.store(0);
    c.used[0].store(0);
    c.used[1].store(0);
    c.moves.store(0);
}

void charge_user(GameClock &c, std::int64_t now) {
    if (!c.running.load()) return;
    add_used(c, user_colour(c), seconds_between(c.user_stamp.load(), now));
    c.user_stamp.store(now);
}

void charge_engine(GameClock &c, double seconds, int operator_seconds) {
    add_used(c, c.engine_colour.load(), seconds + operator_seconds);
}

void count_engine_move(GameClock &c, std::int64_t now) {
    c.moves.store(c.moves.load() + 1);
    c.user_stamp.store(now);
}

void stamp_engine(GameClock &c, std::int64_t now) { c.engine_stamp.store(now); }

ClockValues clock_values(const GameClock &c, bool engine_thinking, std::int64_t now) {
    double used[2] = {c.used[0].load(), c.used[1].load()};
    if (c.running.load()) {
        if (engine_thinking) used[clock_index(c.engine_colour.load())] += seconds_between(c.engine_stamp.load(), now);
        else used[clock_index(user_colour(c))] += seconds_between(c.user_stamp.load(), now);
    }
    return {used[0], used[1]};
}

std::string clock_text(const ClockValues &v, int moves) {
    const long white = static_cast<long>(v.white), black = static_cast<long>(v.black);
    return format_text(211, static_cast<int>(white / 60), static_cast<int>(white % 60), static_cast<int>(black / 60),
                       static_cast<int>(black % 60), moves);
}

std::string clock_text(const GameClock &c, bool engine_thinking, std::int64_t now) {
    return clock_text(clock_values(c, engine_thinking, now), c.moves.load());
}

double time_for_move_from_clock(const GameClock &c, const Settings &s, const Settings2 &s2, int pieces) {
    const double f = s.pondering ? 1.5375 : 1.23;
    const double est = pieces * 1.0588235294117647 + 0.6470588235294112;
    if (s2.increment_mode) return increment_budget(c, s, s2, est, f);
    return period_budget(c, s, est, f);
}
