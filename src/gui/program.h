#pragma once
// The desktop program's command line:
//   tarnwick [-s]
//   tarnwick --screenshot <file.png> [--fen <fen>] [--invert] [--square-size <n>]
// Returns the exit status.

int run_tarnwick(int argc, char **argv);
