/*
 * Adds up the seconds each colour has used and derives the engine's time for its next move from
 * them. While the clock runs, a millisecond stamp marks the start of the current stretch, one for
 * the engine and one for the user. Charging or stopping adds a stretch to `used`; clock_values
 * adds the open one to a copy only. Callers say whether the engine is thinking, which picks the
 * stamp and the colour.
 */
#include "game/game_clock.h"

#include <algorithm>
#include <cmath>

#include "game/gui_mode.h"
#include "game/text_format.h"
#include "search/time_budget.h"

namespace {

void add_used(GameClock &c, int colour, double seconds) {
    std::atomic<double> &u = c.used[clock_index(colour)];
    u.store(u.load() + seconds);
}

double seconds_between(std::int64_t from, std::int64_t to) { return static_cast<double>(to - from) / 1000.0; }

// The engine moves that count for the side to play.
int moves_of_engine(const GameClock &c) {
    // With the engine on both sides `moves` counts the moves of both colours, so the colour's own
    // counter is needed.
    return c.both_sides.load() ? c.side_moves[clock_index(c.engine_colour.load())].load() : c.moves.load();
}

double increment_budget(const GameClock &c, const Settings &s, const Settings2 &s2, int pieces) {
    const double used = c.used[clock_index(c.engine_colour.load())].load();
    // The coming move's increment is included. After 9 moves, with 300 s at the start, 5 s per
    // move and 200 s used, 10 * 5 + 300 - 200 = 150 s remain.
    const double remaining = (moves_of_engine(c) + 1) * s2.increment_seconds + s2.initial_seconds - used;
    return increment_time_per_move(remaining, s2.increment_seconds, s.operator_seconds, pieces, s.pondering != 0);
}

double period_budget(const GameClock &c, const Settings &s, int pieces) {
    const int period = s.clock_moves;
    const int moves = moves_of_engine(c);
    const double op = s.operator_seconds;
    if (moves >= period) {
        // Once the period's moves are played, the plain average serves: 40 moves in 80 minutes
        // with 2 operator seconds give 4800 / 40 - 2 = 118 s.
        const double average = period > 0 ? s.clock_minutes * 60.0 / period - op : 0.1;
        // NaN would pass the `<` test, so it is checked by itself; 0.1 s is the least this branch
        // gives.
        return std::isnan(average) || average < 0.1 ? 0.1 : average;
    }
    const double used = c.used[clock_index(c.engine_colour.load())].load();
    // At least one move is left here, since moves >= period returned above.
    return period_time_per_move(s.clock_minutes * 60.0 - used, period - moves, op, pieces, s.pondering != 0);
}

}  // namespace

bool clock_start(GameClock &c, int mode, bool engine_thinking, std::int64_t now) {
    // Starting a running clock again would overwrite a stamp and could lose the time since it, so
    // that is refused.
    if (c.running.load() || (mode != NORMAL_MODE && mode != DXP_MODE && mode != AUTOPLAY_MODE)) return false;
    c.both_sides.store(mode == AUTOPLAY_MODE ? 1 : 0);
    if (engine_thinking) c.engine_stamp.store(now);
    else c.user_stamp.store(now);
    c.running.store(1);
    return true;
}

void clock_stop(GameClock &c, bool engine_thinking, std::int64_t now) {
    if (!c.running.load()) return;
    c.running.store(0);
    // Charges the open stretch by the stamp alone; the operator's seconds are added only in
    // charge_engine.
    if (engine_thinking) add_used(c, c.engine_colour.load(), seconds_between(c.engine_stamp.load(), now));
    else add_used(c, user_colour(c), seconds_between(c.user_stamp.load(), now));
}

// The stamps, `both_sides` and the engine's colour stay as they are; clock_start sets `both_sides`
// and the stamp of the side that is thinking.
void clock_reset(GameClock &c) {
    c.running.store(0);
    c.used[0].store(0);
    c.used[1].store(0);
    c.moves.store(0);
    c.side_moves[0].store(0);
    c.side_moves[1].store(0);
}

void charge_user(GameClock &c, std::int64_t now) {
    if (!c.running.load()) return;
    add_used(c, user_colour(c), seconds_between(c.user_stamp.load(), now));
    // Moving the stamp on keeps a later charge or clock_stop from counting the same stretch twice.
    c.user_stamp.store(now);
}

// Takes the duration from the caller instead of the stamp, and charges it even when the clock is
// stopped.
void charge_engine(GameClock &c, double seconds, int operator_seconds) {
    add_used(c, c.engine_colour.load(), seconds + operator_seconds);
}

void count_engine_move(GameClock &c, std::int64_t now) {
    c.moves.store(c.moves.load() + 1);
    std::atomic<int> &side = c.side_moves[clock_index(c.engine_colour.load())];
    side.store(side.load() + 1);
    // The user's stretch begins once the engine's move is counted; the next charge_user measures
    // from here.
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
    // Fractions of a second are cut off: 125.9 s becomes 2 minutes and 5 seconds.
    const long white = static_cast<long>(v.white), black = static_cast<long>(v.black);
    return format_text(211, static_cast<int>(white / 60), static_cast<int>(white % 60), static_cast<int>(black / 60),
                       static_cast<int>(black % 60), moves);
}

std::string clock_text(const GameClock &c, bool engine_thinking, std::int64_t now) {
    return clock_text(clock_values(c, engine_thinking, now), c.moves.load());
}

// `pieces` is only passed on to the time budget; `increment_mode` decides which of the two budgets
// applies.
double time_for_move_from_clock(const GameClock &c, const Settings &s, const Settings2 &s2, int pieces) {
    if (s2.increment_mode) return increment_budget(c, s, s2, pieces);
    return period_budget(c, s, pieces);
}
