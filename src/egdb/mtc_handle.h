#pragma once
// The handle of a moves-to-conversion driver.

#include <string>

#include "egdb/egdb_driver.h"

// Opens a driver for up to `pieces` pieces; null after logging when it
// cannot be opened.
EgdbDriver *open_mtc_driver(int pieces, int cache_mb, const std::string &directory, const EgdbMessageFunction &message);
