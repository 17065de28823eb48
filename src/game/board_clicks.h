#pragma once
// Mouse clicks on the board window: a move is entered by clicking some of
// its squares (origin, destination, captured pieces, landing squares) until
// exactly one legal move fits; in set-up mode the two buttons place and
// remove pieces. Squares are indices 0..49, -1 for no dark square.

#include "board/move_list.h"
#include "game/click_list.h"
#include "game/controller.h"

struct ClickMatch {
    int fitting = 0;  // moves that fit the clicks with the best score
    int chosen = -1;  // the last of them in list order
};
// Matches the clicks against a generated list with its descriptions.
ClickMatch match_clicks(const Position &before, int side, const MoveList &list, const MoveDescriptions &desc,
                        const ClickList &clicks);

// True when every clicked square is a square of list entry `index`.
bool clicks_fit_move(const Position &before, int side, const MoveList &list, const MoveDescriptions &desc, int index,
                     const ClickList &clicks);

// True when the board takes clicks in the controller's present state.
bool board_takes_clicks(const Controller &c);
// The left button (Black's pieces in set-up mode).
void board_left_click(Controller &c, int square);
// The right button: only in set-up mode (White's pieces).
void board_right_click(Controller &c, int square);
// Set-up mode: the piece cycle of one colour on a square.
void cycle_setup_square(Position &p, int square, int colour);
