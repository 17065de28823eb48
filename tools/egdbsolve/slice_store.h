#pragma once
// The solved slices in memory, read from a folder of raw files on demand.

#include <array>
#include <string>
#include <vector>

#include "egdbsolve/slice_catalogue.h"
#include "egdbsolve/value_code.h"

struct SliceStore {
    std::string folder;  // where raw files are read from; may be empty
    std::array<std::vector<ValueCode>, SLICE_TABLE_SIZE> values;
    std::array<bool, SLICE_TABLE_SIZE> present{};
};

std::string slice_path(const SliceStore &store, const SliceId &slice);

// Makes every side of the material available, reading files not in memory.
bool load_material(SliceStore &store, const Material &m, std::string &error);
// Keeps the values of a solved slice.
void keep_slice(SliceStore &store, const SliceId &slice, std::vector<ValueCode> values);
// Frees every slice not in `keep`.
void release_except(SliceStore &store, const std::vector<Material> &keep);

// The value of a position for its side to move; it must be in a loaded
// slice (or have a side without pieces: the side to move then has lost).
ValueCode stored_value(const SliceStore &store, const Position &p, int side);
