/*
 * The steady clock's epoch is arbitrary, so only differences mean anything.
 */
#include "platform/monotonic_clock.h"

#include <chrono>

std::int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
