#pragma once
// printf-style lines to a driver's message function.

#include "egdb/egdb_driver.h"

// Nothing when `message` is empty; a line longer than 800 bytes is cut.
void egdb_log(const EgdbMessageFunction &message, const char *format, ...) __attribute__((format(printf, 2, 3)));
