#pragma once
// Plain moves played backwards: the positions from which `mover` reached
// `p` by a king slide or a man step that keeps the material (no capture,
// no crowning). Whether the mover had a capture there is not looked at.

#include "board/move_list.h"

int generate_quiet_unmoves(const Position &p, int mover, MoveList &list);
