#pragma once
// What the resolving-search and distance-text tests share: the 2 to 4 piece
// set the build writes, opened into a descriptor as the engine holds it, and
// the solver's values beside it.

#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "board/movegen.h"
#include "egdb/open_database.h"
#include "egdb/resolve_wld.h"
#include "raw_value_drivers.h"

inline const std::string VALUES_DIR = TARNWICK_EGDB_DIR;
inline const std::string WLD_DIR = TARNWICK_WLD_DIR;

// A descriptor over `handle`, filled as the database start-up fills it.
inline WldDescriptor descriptor_for(EgdbDriver *handle) {
    WldDescriptor d;
    d.handle = handle;
    d.kind = handle->get_kind();
    handle->get_pieces(&d.max_pieces, &d.max_pieces_one_side);
    d.idx1_flag = d.kind == EGDB_WLD_IDX1;
    return d;
}

// A resolving search without a time limit.
inline ResolveSearch unlimited_search() {
    ResolveSearch s;
    s.time_limit_ms = 0;
    return s;
}

// The written 2 to 4 piece set and the solver's values, for one test suite.
struct SolvedSet {
    EgdbDriver *wld = nullptr;     // the real database files
    EgdbDriver *values = nullptr;  // the solver's raw values
    SolvedSet() {
        wld = open_database("", 64, WLD_DIR, nullptr);
        values = open_raw_value_driver(EGDB_WLD_IDX1, VALUES_DIR, 4);
    }
    ~SolvedSet() {
        delete wld;
        delete values;
    }
    SolvedSet(const SolvedSet &) = delete;
    SolvedSet &operator=(const SolvedSet &) = delete;
    // The solver's win/loss/draw value, captures or not.
    int solved(const Position &p, int side) const {
        const ValueCode v = raw_value(values, p, side);
        return is_draw(v) ? WLD_DRAW : is_win(v) ? WLD_WIN : WLD_LOSS;
    }
};

inline Position position_of(const char *fen, int &side) {
    Position p;
    EXPECT_EQ(fen_to_position(fen, p, side), 0) << fen;
    return p;
}
