/*
 * Alternates between draining posted events and ticking the controller, so that events arriving
 * during the wait neither postpone nor replace the next tick.
 */
#include "game/controller_loop.h"

#include <chrono>

bool run_controller_loop(Controller &c, const std::function<bool()> &done, double max_seconds) {
    using clock = std::chrono::steady_clock;
    const clock::time_point start = clock::now();
    clock::time_point next_tick = start + std::chrono::milliseconds(TICK_MS);
    while (!done()) {
        if (max_seconds > 0 && clock::now() - start > std::chrono::duration<double>(max_seconds)) return false;
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next_tick - clock::now());
        if (wait.count() > 0 && c.events.wait_for(wait)) {
            c.events.drain();
            continue;
        }
        // Counted from now, not from the missed deadline: after a 200 ms stall one tick follows,
        // not four.
        next_tick = clock::now() + std::chrono::milliseconds(TICK_MS);
        controller_tick(c);
    }
    return true;
}
