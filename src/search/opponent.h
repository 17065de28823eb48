#pragma once
// The other side.

#include "board/bitboard.h"

constexpr Colour opponent(Colour side) { return static_cast<Colour>(side ^ 1); }
