#pragma once
// The distance to the end of a won or lost game for every good move of a
// position, from a distance-to-win database (one symbol v per quiet
// position: the winner to move wins in 2v + 1 plies, the loser to move
// loses in 2v) and the win/loss/draw resolving search for the captures in
// between. Deepens the capture lines one ply at a time until every move is
// placed.

#include <cstdint>
#include <vector>

#include "board/move_list.h"
#include "egdb/egdb_driver.h"
#include "egdb/resolve_wld.h"
#include "platform/log_sink.h"

// A move with its distance in plies.
struct MoveDistance {
    int distance = 0;
    int move_index = 0;  // into the root move list
};

inline constexpr int DISTANCE_GIVE_UP = -1;
inline constexpr int DISTANCE_DRAW = 1000;

struct DistanceSearch {
    WldDescriptor db;          // a copy of the engine's
    ResolveSearch resolve;     // the resolving searches' own state
    EgdbDriver *dtw = nullptr;
    int time_ms = 0;           // for the whole search; each resolving search gets half
    double start_time = 0;     // seconds
    std::uint64_t nodes = 0;
    int deepest = 0;
};

// Prepares a search over `engine_db` (copied) and the distance database
// `dtw`, with `time_ms` for the whole search; a resolving search that runs
// out of time writes its line to `log`.
DistanceSearch start_distance_search(const WldDescriptor &engine_db, EgdbDriver *dtw, int time_ms,
                                     const LogSink &log);

// The best distance of `p` for `side` to move: the winner's moves that keep
// the win, fastest first, or every move of the loser, longest defence first,
// in `list` (`moves` are the position's legal moves in generated order).
// DISTANCE_GIVE_UP when the time ran out or a position stayed unresolved,
// DISTANCE_DRAW for a draw, 0 when nothing was listed.
int distance_search(DistanceSearch &s, const Position &p, int side, const MoveList &moves,
                    std::vector<MoveDistance> &list);
