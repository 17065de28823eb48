#pragma once
// Take back: the move that led to the position on display is cut from the
// game, and with it the engine's answer when the engine plays the other
// side (normal mode), so that the player is to move again. Only in the modes
// where a player moves on the board.

#include "game/controller.h"

// True when the mode lets a player take back a move.
bool take_back_allowed(const Controller &c);
// Takes back and returns the number of moves taken back (0: nothing, the
// mode does not allow it or the game is at its start).
int command_take_back(Controller &c);
