#pragma once
// Bob Jenkins' lookup2 hash (1996), used to place positions in the book.

#include <cstddef>
#include <cstdint>

#include "board/position.h"

std::uint32_t lookup2_hash(const std::uint8_t *key, std::size_t length, std::uint32_t initval);

// The hash of the position's 24 bytes (black, white, kings; low word first,
// little-endian) with the side to move as the initial value.
std::uint32_t book_position_hash(const Position &p, int side);
