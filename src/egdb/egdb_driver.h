#pragma once
// The handle through which every endgame database is reached, whatever its
// kind: seven operations and the driver's private state.

#include <atomic>
#include <cstdint>

#include "board/position.h"

// Values of a lookup, for the side to move of the position as given.
enum WldValue : int {
    WLD_NOT_IN_DATABASE = -2,
    WLD_NOT_CACHED = -1,
    WLD_UNKNOWN = 0,
    WLD_WIN = 1,
    WLD_LOSS = 2,
    WLD_DRAW = 3,
    WLD_DRAW_OR_LOSS = 4,
    WLD_WIN_OR_DRAW = 5,
};

// Database kinds.
enum EgdbKind : int {
    EGDB_WLD_PARTIALS = 0,
    EGDB_MTC = 1,
    EGDB_WLD_VMAP = 3,
    EGDB_WLD_IDX1 = 4,
    EGDB_DTW = 5,
};

inline constexpr int EGDB_STAT_COUNT = 7;
struct EgdbStats {
    std::uint64_t values[EGDB_STAT_COUNT];
};

struct EgdbDriver;
using EgdbMessageFunction = void (*)(const char *text);

struct EgdbDriver {
    int (*lookup)(EgdbDriver *handle, const Position &p, int side, int conditional);
    void (*reset_stats)(EgdbDriver *handle);
    EgdbStats (*get_stats)(EgdbDriver *handle);
    int (*verify)(EgdbDriver *handle, EgdbMessageFunction output, std::atomic<int> *abort, const char *messages[4]);
    int (*close)(EgdbDriver *handle);
    int (*get_pieces)(EgdbDriver *handle, int *max_pieces, int *max_pieces_one_side);
    int (*get_kind)(EgdbDriver *handle);
    void *state;
};

// What the engine knows of its win/loss/draw database. Written only while no
// search runs; read by every search thread.
struct WldDescriptor {
    EgdbDriver *handle = nullptr;
    int kind = EGDB_WLD_IDX1;
    int max_pieces = 0;
    int max_pieces_one_side = 5;
    bool idx1_flag = true;
    // Resolving search state.
    int time_limit_ms = 5000;
    double start_time = 0;
    std::uint64_t node_limit = 0;
    std::uint64_t node_count = 0;
    int deepest_ply = 0;
    Position history[64];  // the resolving search's path, one position per ply
};


// Whether a position of `total` pieces whose stronger side has `larger`
// pieces may be probed.
inline bool in_wld_range(const WldDescriptor &d, int total, int larger) {
    return d.handle && total <= d.max_pieces && larger <= d.max_pieces_one_side;
}

// The auxiliary (distance) database.
struct AuxiliaryDatabase {
    EgdbDriver *handle = nullptr;
    int kind = 0;
    int pieces = 0;
};

enum DatabaseStatus : int {
    DB_STATUS_NOT_STARTED = 0,
    DB_STATUS_INITIALISING = 1,
    DB_STATUS_READY = 2,
    DB_STATUS_IN_USE = 3,
    DB_STATUS_DISABLED = 4,
    DB_STATUS_FAILED = 5,
};
inline bool database_ready(int status) { return status == DB_STATUS_READY || status == DB_STATUS_IN_USE; }
