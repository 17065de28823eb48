#pragma once
// Milliseconds from a monotonic clock, for time limits and the game clock.

#include <cstdint>

std::int64_t now_ms();
