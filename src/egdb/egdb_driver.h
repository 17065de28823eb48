#pragma once
// The handle through which every endgame database is reached, whatever its
// kind: an object with six operations, closed by deleting it.

#include <atomic>
#include <cstdint>
#include <functional>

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

// Where a driver's lines go (each one whole, with its newline); it may carry
// its own context. An empty function drops the lines.
using EgdbMessageFunction = std::function<void(const char *text)>;

class EgdbDriver {
public:
    virtual ~EgdbDriver() = default;
    // The value of `p` for `side` to move; with `conditional` set,
    // WLD_NOT_CACHED rather than a read from the disk.
    virtual int lookup(const Position &p, int side, int conditional) = 0;
    virtual void reset_stats() {}
    virtual EgdbStats get_stats() { return EgdbStats{}; }
    // Checks the files against their known CRC-32 values, with lines to
    // `output` (the kinds that report there) or to the driver's own log.
    virtual int verify(const EgdbMessageFunction &, std::atomic<int> *, const char *[4]) { return 0; }
    virtual int get_pieces(int *max_pieces, int *max_pieces_one_side) {
        if (max_pieces) *max_pieces = 0;
        if (max_pieces_one_side) *max_pieces_one_side = 0;
        return 0;
    }
    virtual int get_kind() { return EGDB_WLD_IDX1; }
};

// What the engine knows of its win/loss/draw database. Written only while no
// search runs; read by every search thread.
struct WldDescriptor {
    EgdbDriver *handle = nullptr;
    int kind = EGDB_WLD_IDX1;
    int max_pieces = 0;
    int max_pieces_one_side = 5;
    bool idx1_flag = true;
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
