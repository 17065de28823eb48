#pragma once
// Retrograde analysis of one material in about 3.1 bytes a position: the
// value, open-move and exit bytes of both sides and one bit a position to
// mark the distance being handed on. No lists of positions are kept: each
// step finds the positions of its distance by scanning the values. Indices
// are 64-bit, so a slice may hold any number of positions.
//
// Gives the same values as solve_material.

#include <cstdint>
#include <string>
#include <vector>

#include "egdbsolve/slice_store.h"

// Bytes the work arrays take for a material of `positions` (both sides).
inline std::uint64_t low_memory_work_bytes(std::uint64_t positions) { return 3 * positions + positions / 8 + 16; }

// Solves material `m` (normal form) as solve_material does.
bool solve_material_low_memory(const Material &m, const SliceStore &store, int jobs,
                               std::vector<std::vector<ValueCode>> &values, std::string &error);
