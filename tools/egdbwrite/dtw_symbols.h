#pragma once
// The distance symbols of a distance-to-win file, one per position.
//
// For a position that is won or lost for the side to move, the symbol is
// the distance in moves: a win in d plies (d odd) is (d - 1) / 2, a loss in
// d plies (d even) is d / 2; so the winner needs 2v + 1 plies and the loser
// holds out 2v. Draws and positions where the side to move has a capture
// are never looked up in this file: they are free, and get the symbol that
// extends the run before them (fill_free_symbols).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "egdbsolve/slice_catalogue.h"
#include "egdbsolve/value_code.h"

inline constexpr std::uint16_t DTW_FREE = 0xffff;

// The symbol of a win or a loss; DTW_FREE for a draw.
std::uint16_t dtw_symbol(ValueCode v);

// Reads the raw file of `slice` from `folder`: one symbol per position in
// index order, DTW_FREE for draws and where the side to move has a capture.
bool load_dtw_symbols(const std::string &folder, const SliceId &slice, std::vector<std::uint16_t> &out,
                      std::string &error);

// Gives every free entry the symbol before it; a free start takes the first
// symbol after it, and a range with no symbol at all becomes symbol 0.
void fill_free_symbols(std::span<std::uint16_t> symbols);
