#pragma once
// Replaying a game record on the board: each PDN move is matched to the one
// legal move it means.

#include <cstddef>

#include "board/position.h"
#include "pdn/pdn_game.h"

struct PdnReplayState {
    int setup = 0;  // 1 after a FEN set-up, 0 after a move
    int side_to_move = WHITE;
    Position position;
};

// The position the game starts from (the start position unless a FEN tag or
// FEN element before the first move sets another) and the index of the
// first move element in `cursor`.
PdnReplayState game_start(const PdnGame &game, std::size_t &cursor);

// Applies the next move or FEN element from `cursor` on; returns false at
// the end of the game. Throws PdnError with the user's message when the
// element cannot be applied; the state is then left unchanged. A matched
// move gets its capture flag from the legal moves.
bool replay_next(PdnGame &game, std::size_t &cursor, PdnReplayState &state);
