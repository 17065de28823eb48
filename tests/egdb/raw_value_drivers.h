#pragma once
// Database handles that answer from the solver's raw value files instead of
// compressed database files: a win/loss/draw one, a distance-to-win one and
// a moves-to-conversion stand-in. They let the resolving search, the
// distance search and the distance texts run against known values. Slices
// are read when first needed.
//
// Win/loss/draw: the value for the side to move of a position without a
// capture; 0 (unknown) when the side to move has a capture.
// Distance to win: symbol v with 2v + 1 plies for a winner to move and 2v
// for a loser to move; 0 for draws and positions with a capture (never
// asked).
// Moves to conversion (stand-in): the distance to the end rounded up to an
// even number for won and lost positions, 1 (no distance) for draws.

#include <string>

#include "egdb/egdb_driver.h"
#include "egdbsolve/value_code.h"

// Opens a double of `kind` (EGDB_WLD_IDX1, EGDB_DTW or EGDB_MTC) over the raw
// files of `folder`, for positions of up to `max_pieces` pieces. Delete it
// when done.
EgdbDriver *open_raw_value_driver(int kind, const std::string &folder, int max_pieces);

// The solver's value of a position as the double reads it.
ValueCode raw_value(EgdbDriver *handle, const Position &p, int side);
