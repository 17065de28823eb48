#pragma once
// The values a win/loss/draw file stores for one slice, one byte a position
// in index order, from the side to move's point of view: 1 win, 2 loss,
// 3 draw.
//
// Positions where the side to move has a capture are never looked up: the
// search and the resolving search play the capture out instead. Their
// stored value is free (STORED_FREE here): the writer encodes them with
// whatever value makes its tokens longest.

#include <cstdint>
#include <string>
#include <vector>

#include "egdbsolve/slice_catalogue.h"

inline constexpr std::uint8_t STORED_WIN = 1;
inline constexpr std::uint8_t STORED_LOSS = 2;
inline constexpr std::uint8_t STORED_DRAW = 3;
inline constexpr std::uint8_t STORED_FREE = 0;  // never probed: any value will do

// Reads the raw file of `slice` from `folder` and gives every position its
// stored value, STORED_FREE where the side to move has a capture. Uses
// `jobs` threads to find those positions.
bool load_stored_values(const std::string &folder, const SliceId &slice, int jobs, std::vector<std::uint8_t> &out,
                        std::string &error);

// Gives the STORED_FREE entries the value before them (after them at the
// start; a draw when every entry is free): the run statistics the catalogs
// are derived from see the values that way.
void fill_free_values(std::vector<std::uint8_t> &values);
