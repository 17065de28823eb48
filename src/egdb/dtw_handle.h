#pragma once
// The handle of a distance-to-win driver.

#include <string>

#include "egdb/egdb_driver.h"

// Opens the distance-to-win files of `directory` for up to `pieces` pieces;
// null after logging when they cannot be opened.
EgdbDriver *open_dtw_driver(int pieces, int cache_mb, const std::string &directory, const EgdbMessageFunction &message);
