#pragma once
// The two append-only text logs. Each call opens, writes and closes the file;
// a log that cannot be opened is skipped silently.

#include "board/position.h"

void log_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
void egdb_log(const char *text);
// Appends the FEN tag line of the position and an empty line to the main log.
void log_position(const Position &p, int side);
// Appends a text diagram of the board to the main log.
void log_board(const Position &p);
