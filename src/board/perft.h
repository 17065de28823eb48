#pragma once
// Leaf counts of the legal move tree; the last ply is counted in bulk.

#include <cstdint>

#include "board/position.h"

std::uint64_t perft(const Position &p, int colour, int depth);
