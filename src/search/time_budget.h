#pragma once
// The engine's time per move from a game clock, in seconds. The desktop
// program's clock and the Hub protocol's levels both use it.

// Seconds the engine may plan for the next move when `remaining_s` is left
// on its clock (the increment of this move already added) and every later
// move adds `increment_s`. `pieces` counts both colours.
double increment_time_per_move(double remaining_s, double increment_s, double operator_s, int pieces, bool pondering);

// Seconds for the next move when `left_s` must last `moves_left` more moves
// (moves_left >= 1).
double period_time_per_move(double left_s, int moves_left, double operator_s, int pieces, bool pondering);
