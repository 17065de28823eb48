#pragma once
// The timer of a program without windows: runs on the controller's thread,
// handles posted events as soon as they come and ticks every 50 ms.

#include <functional>

#include "game/controller.h"

inline constexpr int TICK_MS = 50;

// Runs until `done` returns true (checked after every tick and event) or
// `max_seconds` (0: no limit) have passed; returns whether `done` held.
bool run_controller_loop(Controller &c, const std::function<bool()> &done, double max_seconds = 0);
