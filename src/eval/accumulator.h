#pragma once
// The network's first layer for one position: W int16 sums per colour's
// point of view (W the network's width), the bias plus the weights of the
// active inputs. A child's accumulator is its parent's plus the inputs its
// move added and less those it removed; sums wrap around as int16 on both
// code paths, so an update always equals a full computation.

#include <cstdint>

#include "board/position.h"
#include "eval/network.h"
#include "eval/simd_level.h"

// Room for the widest network; a narrower one uses the first W sums of each
// view and leaves the rest as they were.
struct Accumulator {
    alignas(32) std::int16_t view[2][NETWORK_MAX_WIDTH];  // view[BLACK], view[WHITE]
};

// Computes both views of `p` from the bias and the active inputs.
void refresh_accumulator(const Network &net, const Position &p, Accumulator &acc,
                         SimdLevel level = best_simd_level());

// Computes `child` (of position `after`) from `parent` (of `before`) by the
// inputs that changed. `child` and `parent` may be the same object.
void update_accumulator(const Network &net, const Position &before, const Position &after, const Accumulator &parent,
                        Accumulator &child, SimdLevel level = best_simd_level());
