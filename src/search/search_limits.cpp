/*
 * Scales one time per move into soft, double-step and hard limits.
 */
#include "search/search_limits.h"

TimeLimits limits_for(double t, bool analysis) {
    TimeLimits l;
    l.time_per_move = t;
    l.soft = 0.65 * t;
    l.double_step = (t <= 0.005 || analysis) ? 0.0 : 0.34 * t;
    l.hard = 2.9 * t;
    return l;
}
