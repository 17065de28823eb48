#pragma once
// The handle of a win/loss/draw driver.

#include <string>

#include "egdb/egdb_driver.h"
#include "egdb/wld_codes.h"

// Opens a driver of `kind` whose files are written with `codes`, for up to
// `pieces` pieces; null after logging when it cannot be opened.
EgdbDriver *open_wld_driver(int kind, const WldCodes &codes, int pieces, int cache_mb, const std::string &directory,
                            const EgdbMessageFunction &message);
