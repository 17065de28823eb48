/*
 * Converts between the Hub `level` line and the program's search limits, in both directions. An
 * incoming line is checked into a HubLevel by read_hub_level, from which hub_search_limits works
 * out the limits and the time for the move; hub_level_line writes limits out for an engine. A huge
 * number of seconds stands for "no time limit" on both ways.
 */
#include "hub/hub_level.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "search/time_budget.h"

namespace {

// Seconds given as no time limit at all.
constexpr double NO_TIME_LIMIT = 1e9;

bool read_number(const HubArgument &a, double low, double high, double &out, std::string &error) {
    double v = 0;
    if (!a.has_value || !read_hub_number(a.value, v) || v < low || v > high)
        return error = "bad value of " + a.name + ": \"" + a.value + "\"", false;
    out = v;
    return true;
}

// A fraction such as nodes=2.5 is refused after `out` has been written, so callers use the value
// only on success.
bool read_whole(const HubArgument &a, double low, double high, double &out, std::string &error) {
    if (!read_number(a, low, high, out, error)) return false;
    if (out != std::floor(out)) return error = "bad value of " + a.name + ": \"" + a.value + "\"", false;
    return true;
}

// Seconds as the level writes them: at least the 1 ms a level may give.
std::string seconds_text(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", std::max(v, 0.001));
    return text;
}

}  // namespace

bool read_hub_level(const HubLine &line, HubLevel &level, std::string &error) {
    // Filled apart and copied at the end, so a refused line leaves the caller's level as it was.
    HubLevel l;
    bool any = false;
    for (const HubArgument &a : line.arguments) {
        double v = 0;
        bool known = true;
        // The comma expression stores the value and yields true, and runs only if the read
        // succeeded. Unknown arguments are skipped and do not count as a limit.
        if (a.name == "depth") known = read_whole(a, 1, 99, v, error) && (l.depth = static_cast<int>(v), true);
        else if (a.name == "nodes") known = read_whole(a, 1, 1e15, v, error) && (l.nodes = static_cast<std::uint64_t>(v), true);
        else if (a.name == "move-time") known = read_number(a, 0.001, 1e6, l.move_time_s, error);
        else if (a.name == "time") known = read_number(a, 0, 1e7, l.time_s, error) && (l.clock = true);
        else if (a.name == "moves") known = read_whole(a, 1, 10000, v, error) && (l.moves = static_cast<int>(v), true);
        else if (a.name == "inc") known = read_number(a, 0, 1e5, l.increment_s, error);
        else if (a.name == "infinite") l.infinite = true;
        else continue;
        if (!known) return false;
        any = true;
    }
    if (!any) return error = "the level sets no limit", false;
    if ((l.moves || l.increment_s > 0) && !l.clock) return error = "moves= and inc= need time=", false;
    level = l;
    return true;
}

// Infinite goes before a fixed move time, and that before the clock. Depth and node limits are set
// in every case and hold beside them.
HubSearchLimits hub_search_limits(const HubLevel &level, int pieces, bool pondering) {
    HubSearchLimits h;
    h.limits.time_per_move = NO_TIME_LIMIT;
    h.limits.depth = level.depth;
    h.limits.nodes = level.nodes;
    if (level.infinite) return h;
    if (level.move_time_s > 0) {
        const double t = level.move_time_s;
        h.limits.time_per_move = t;
        // With move-time=10 the four values are 10, 6, 0 and 10.
        h.time_limits = TimeLimits{t, 0.6 * t, 0.0, t};
        h.time_per_move_s = t;
    } else if (level.clock) {
        // With an increment, this move's share is added to the clock first: time=60 inc=1 is
        // planned as 61 s.
        const double t = level.moves > 0
                             ? period_time_per_move(level.time_s, level.moves, 0, pieces, pondering)
                             : increment_time_per_move(level.time_s + level.increment_s, level.increment_s, 0,
                                                       pieces, pondering);
        h.limits.time_per_move = t;
        h.time_per_move_s = t;
    } else {
        // A fixed depth or node count: no clock and no double depth steps.
        h.limits.analysis = true;
    }
    return h;
}

HubLine hub_level_line(const SearchLimits &limits, const std::optional<TimeLimits> &time_limits) {
    HubLineBuilder b = hub_line("level");
    if (limits.depth > 0) b.add("depth", std::to_string(limits.depth));
    if (limits.nodes > 0) b.add("nodes", std::to_string(limits.nodes));
    const double t = time_limits ? time_limits->time_per_move : limits.time_per_move;
    // The test uses a tenth of the marker, so 1e8 s or more is left out. If no depth or node limit
    // was written either, `infinite` keeps the line from being empty, which read_hub_level would
    // refuse.
    if (t < NO_TIME_LIMIT / 10) b.add("move-time", seconds_text(t));
    if (b.line.arguments.empty()) b.flag("infinite");
    return b.line;
}
