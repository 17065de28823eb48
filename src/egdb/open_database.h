#pragma once
// Turning a database directory into an open handle.

#include <string>

#include "egdb/detect_database.h"
#include "egdb/egdb_driver.h"

// Detects the directory's database by the rows of `rows` and opens a driver
// of its kind with the piece limit of `options` ("maxpieces = <n>;" or "")
// and a budget of `cache_mb` megabytes. Null (after logging "No egdb
// found\n" or the driver's own lines through `message`) when nothing can be
// opened. A published win/loss/draw set is logged in one line and opened
// for verification only: its handle covers no position.
EgdbDriver *open_database(const char *options, int cache_mb, const std::string &directory,
                          const EgdbMessageFunction &message,
                          std::span<const DetectionRow> rows = detection_rows());

