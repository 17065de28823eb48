#pragma once
// The solved slices in memory, read from a folder of raw files on demand:
// each one either read whole into `values` or mapped read-only (`mapped`),
// whichever `map_files` asked for when it was loaded.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "egdbsolve/slice_catalogue.h"
#include "egdbsolve/value_code.h"
#include "platform/mapped_file.h"

struct SliceStore {
    std::string folder;  // where raw files are read from; may be empty
    bool map_files = false;  // load_material maps files instead of reading them
    std::array<std::vector<ValueCode>, SLICE_TABLE_SIZE> values;
    std::array<MappedFile, SLICE_TABLE_SIZE> mapped;
    std::array<const ValueCode *, SLICE_TABLE_SIZE> data{};  // the values of a present slice, wherever they are
    std::array<bool, SLICE_TABLE_SIZE> present{};
};

std::string slice_path(const SliceStore &store, const SliceId &slice);

// Makes every side of the material available, reading or mapping files not
// in the store yet.
bool load_material(SliceStore &store, const Material &m, std::string &error);
// Keeps the values of a solved slice.
void keep_slice(SliceStore &store, const SliceId &slice, std::vector<ValueCode> values);
// Frees every slice not in `keep`.
void release_except(SliceStore &store, const std::vector<Material> &keep);
// Frees both sides of one material.
void release_material(SliceStore &store, const Material &m);
// Frees every slice held in memory (mapped ones stay).
void release_read(SliceStore &store);
// Bytes of the present slices held in memory (not mapped).
std::uint64_t read_bytes(const SliceStore &store);

// The values of a present slice in index order.
inline const ValueCode *slice_values(const SliceStore &store, const SliceId &slice) {
    return store.data[slice_table_index(slice.material, slice.side)];
}

// The value of a position for its side to move; it must be in a loaded
// slice (or have a side without pieces: the side to move then has lost).
ValueCode stored_value(const SliceStore &store, const Position &p, int side);
