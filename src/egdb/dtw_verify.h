#pragma once
// The CRC-32 check of the files of an open distance-to-win driver against
// the values the program knows.

#include <atomic>

#include "egdb/dtw_driver.h"

// Outputs one line per known file that is present ("<path>  OK" or the
// failure mark) and the closing line; returns the number of failed files.
int dtw_verify(const DtwDriver &d, EgdbMessageFunction output, const std::atomic<int> *abort,
               const char *const messages[4]);
