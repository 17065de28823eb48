#pragma once
// The database value of any position in the win/loss/draw database's range,
// also of positions a single lookup cannot answer (a capture pending): the
// captures, and quiet moves where needed, are played until every leaf can
// be looked up, deepening one ply at a time. The search's running state is
// its own record, apart from the database's descriptor: searches on several
// threads each bring theirs.

#include <cstdint>

#include "board/move_list.h"
#include "egdb/egdb_driver.h"
#include "platform/log_sink.h"

struct ResolveSearch {
    // Limits, set by the caller; 0 for none.
    int time_limit_ms = 5000;
    std::uint64_t node_limit = 0;
    // Where the line goes when a limit runs out (not an error).
    LogSink log;
    // What the last search did.
    std::uint64_t node_count = 0;
    int deepest_ply = 0;
    double start_time = 0;  // seconds
    Position history[64];   // the path, one position per ply
};

// The value of `p` for `side` in the database of `d`: WLD_WIN, WLD_LOSS,
// WLD_DRAW, a partial value, or 0 when the node or time limit of `s` ran
// out; then one line naming the position goes to `s.log`.
int resolve_wld(const WldDescriptor &d, ResolveSearch &s, const Position &p, int side);

// The time the move check may spend: a quarter of the soft limit, rounded,
// and at most 200 ms.
int move_check_time_ms(double soft_limit_seconds);

// Whether the engine's chosen move `chosen` of `moves` throws away a
// database win or draw of `p`: 1 with the first move that keeps it in
// `better`, else 0. Its resolving searches take `time_limit_ms` each and
// write their line to `log`; `counted` (when given) receives their state.
int check_engine_move(const WldDescriptor &d, const Position &p, int side, const MoveList &moves, int chosen,
                      int time_limit_ms, int *better, const LogSink &log, ResolveSearch *counted = nullptr);
