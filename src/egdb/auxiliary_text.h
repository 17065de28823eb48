#pragma once
// The answer of the auxiliary (distance) database for a won or lost
// position: the best move with its distance, the other good moves with
// theirs, and a score that carries the distance.

#include <string>

#include "board/move_list.h"
#include "egdb/egdb_driver.h"
#include "platform/log_sink.h"

// Halves the time the text may take.
inline constexpr int AUX_HALF_TIME = 64;

struct AuxiliaryAnswer {
    int move_index = 0;  // into the move list
    int distance = 0;    // of that move
    int score = 0;       // Black's point of view
    std::string text;
};

// Whether the auxiliary database may answer for `p`: it is open, the
// win/loss/draw database is ready (`wld_ready`), and the position lies in
// the range of both.
bool auxiliary_covers(const WldDescriptor &db, const AuxiliaryDatabase &aux, bool wld_ready, const Position &p);

// Makes the text for `p` with `side` to move and its legal moves `moves`
// (generated order), within the engine's time per move `time_ms`; `flags`
// may hold AUX_HALF_TIME. Uses `db` for the resolving searches, whose
// out-of-time lines go to `log`. Returns 1 with `answer` filled, 0 when the
// database gives no text (not won or lost, out of time, a kind without
// distances).
int auxiliary_text(const WldDescriptor &db, const AuxiliaryDatabase &aux, int side, const Position &p,
                   const MoveList &moves, int time_ms, int flags, AuxiliaryAnswer &answer, const LogSink &log);
