#pragma once
// The board turned half round with the colours exchanged.

#include "board/position.h"

// Square s becomes 51 - s (bit b becomes bit 53 - b); black and white swap.
Position reverse_colours(const Position &p);
