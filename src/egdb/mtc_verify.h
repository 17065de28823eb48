#pragma once
// Checking the files of an open moves-to-conversion database against the
// CRC-32 values the program knows (it knows none of this kind yet).

#include <atomic>

#include "egdb/mtc_driver.h"

// Logs one line per file through the driver's message function: its path
// when it is checked, or why it cannot be. 1 when any file failed or has no
// known value, else 0.
int mtc_verify(const MtcDriver &d, const std::atomic<int> *abort);
