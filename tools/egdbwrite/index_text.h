#pragma once
// The text of a ".idx1" index file.
//
// For every subslice, in data-file order, a header
// "BASE<bm>,<bk>,<wm>,<wk>,<subslice>,<b|w>:" followed either by one
// character for a subslice of one value ("+" win, "-" loss, "=" draw,
// "." unknown) and a new line, or by the first block line
// "<first block>/<start offset>,<catalog>,<vmap>" and one line
// "<block start>,<catalog>,<vmap>" for each further block.

#include <cstdint>
#include <string>

#include "egdbsolve/slice_catalogue.h"
#include "egdbwrite/block_encoder.h"

// One subslice of one value (1 win, 2 loss, 3 draw, 0 unknown).
void append_single_value(std::string &text, const SliceId &slice, std::uint64_t subslice, std::uint8_t value);

// One subslice whose values are in the data file.
void append_blocks(std::string &text, const SliceId &slice, std::uint64_t subslice, const SubsliceLayout &layout);
