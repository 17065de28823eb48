#pragma once
// Checking the files of an open win/loss/draw database against the CRC-32
// values the program knows.

#include <atomic>

#include "egdb/egdb_driver.h"
#include "egdb/wld_driver.h"

// The check of the ".idx1" and ".idx" value-map kinds: one line per known
// file to `output` and a closing line; returns the number of failed files.
// The partials kind logs through the driver instead and returns 0 or 1.
int wld_verify(const WldDriver &d, EgdbMessageFunction output, const std::atomic<int> *abort,
               const char *const messages[4]);
