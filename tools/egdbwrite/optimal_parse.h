#pragma once
// The tokens of one block chosen for the most positions: a shortest path
// over the positions ahead, where every token of the catalog that fits is an
// edge and a position with a capture for the side to move (never looked up)
// fits any raw value.

#include <cstdint>
#include <vector>

#include "egdbwrite/encoder_catalog.h"

inline constexpr std::uint8_t RAW_FREE = 0xff;

// The positions ahead, as raw values of the block's permutation.
struct ParseWindow {
    std::vector<std::uint8_t> raw;         // per position: its raw value, RAW_FREE when any will do
    std::vector<std::uint32_t> piece_end;  // per position: where its subslice ends in the window
};

struct ParsedToken {
    std::uint8_t byte = 0;
    std::uint32_t length = 0;
};

// The fewest tokens that reach the furthest position of the window that at
// most `limit` tokens can reach (the window's end when they reach it); ties
// between paths keep the one found first, so the result is the same each time.
std::vector<ParsedToken> optimal_parse(const ParseWindow &w, const EncoderCatalog &cat, std::uint32_t limit);
