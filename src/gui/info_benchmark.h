#pragma once
// Benchmarks of the information windows (not tests):
//   "--bench-game-window <moves>": a game of that many moves a side on the
//   board, then the game window refreshed at every entry (the text built,
//   set with its coloured move and painted); prints the time of a refresh.
//   "--bench-ticks <seconds> [--dxp-port <p>]": the program runs as usual for
//   that long, waiting for a DamExchange connection (a peer plays a match
//   against it meanwhile), then prints the 50 ms timer's ticks and the
//   longest time between two of them: the interface's worst pause.

class Desktop;

void bench_game_window(Desktop &d, int moves);
void bench_tick_gaps(Desktop &d, double seconds);

// The 50 ms timer's ticks while the program runs as usual for `seconds`,
// and the longest time between two of them.
struct TickGaps {
    int ticks = 0;
    double worst_ms = 0;
    double worst_at_s = 0;  // seconds after the start
};
TickGaps record_tick_gaps(Desktop &d, double seconds);
