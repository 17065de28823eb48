#pragma once
// A benchmark of games between engines on the board (not a test):
//   "--bench-engine-game <seconds>": Autoplay from the start position with
//   the engines "engines.ini" chooses for White and Black, for that long at
//   1 second a move (the settings are not saved). Prints the host's overhead before
//   each move of an engine of another program (from the answer of the
//   engine that moved before to its `go` line, written) and the 50 ms
//   timer's longest gap: the interface's worst pause.

class Desktop;

void bench_engine_game(Desktop &d, double seconds);
