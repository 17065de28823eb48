// tarnwick: the desktop program.

#include "gui/program.h"

int main(int argc, char **argv) { return run_tarnwick(argc, argv); }
