#pragma once
// The database value of any position in the win/loss/draw database's range,
// also of positions a single lookup cannot answer (a capture pending): the
// captures, and quiet moves where needed, are played until every leaf can
// be looked up, deepening one ply at a time. The search state lives in the
// descriptor, so one descriptor runs one such search at a time.

#include "board/move_list.h"
#include "egdb/egdb_driver.h"

// The value of `p` for `side`: WLD_WIN, WLD_LOSS, WLD_DRAW, a partial value,
// or 0 when the node or time limit of `d` (set by the caller) ran out; then
// one line naming the position goes to standard output.
int resolve_wld(WldDescriptor &d, const Position &p, int side);

// The time the move check may spend: a quarter of the soft limit, rounded,
// and at most 200 ms.
int move_check_time_ms(double soft_limit_seconds);

// Whether the engine's chosen move `chosen` of `moves` throws away a
// database win or draw of `p`: 1 with the first move that keeps it in
// `better`, else 0. Sets the descriptor's time limit to `time_limit_ms`.
int check_engine_move(WldDescriptor &d, const Position &p, int side, const MoveList &moves, int chosen,
                      int time_limit_ms, int *better);
