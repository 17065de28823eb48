#pragma once
// Random games for the trainers' tests: positions of the kinds the
// trainers meet, without searching.

#include <functional>

#include "board/position.h"
#include "training/game_seed.h"

// Plays up to `plies` random moves from the start (fewer when a side cannot
// move), calling visit(position, side to move, ply from 0) after each.
void random_play(GameRandom &random, int plies, const std::function<void(const Position &, int, int)> &visit);
