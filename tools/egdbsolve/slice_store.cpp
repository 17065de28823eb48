/*
 * Keeps solved slices in a table with one entry per material and side to move. An entry is filled
 * from a raw file, read or mapped, or from values just solved. Its `data` pointer hides which of
 * these it was, and `present` says whether the pointer may be used. Lookups by position therefore
 * work only between loading or keeping a slice and releasing it.
 */
#include "egdbsolve/slice_store.h"

#include <algorithm>

#include "egdb/lookup_key.h"
#include "egdb/position_index.h"
#include "egdbsolve/raw_file.h"

namespace {

// Reads the entry number without its side bit as four base-6 digits. Entries 948 and 949 both
// halve to 474, which gives 2, 1, 1, 0.
Material material_of_entry(int entry) {
    const int rest = entry / 2;
    return Material{rest / 216, rest / 36 % 6, rest / 6 % 6, rest % 6};
}

void release(SliceStore &store, int entry) {
    // Assigning a new vector gives the memory back, whereas clear() would keep the capacity.
    store.values[entry] = std::vector<ValueCode>();
    store.mapped[entry].close();
    store.data[entry] = nullptr;
    store.present[entry] = false;
}

}  // namespace

std::string slice_path(const SliceStore &store, const SliceId &slice) {
    if (store.folder.empty()) return raw_file_name(slice);
    return store.folder + "/" + raw_file_name(slice);
}

bool load_material(SliceStore &store, const Material &m, std::string &error) {
    for (int side : sides_of(m)) {
        const SliceId slice{m, side};
        const int entry = slice_table_index(m, side);
        if (store.present[entry]) continue;
        if (store.map_files) {
            if (!map_raw_file(slice_path(store, slice), slice, store.mapped[entry], error)) return false;
            store.data[entry] = mapped_values(store.mapped[entry]);
        } else {
            if (!read_raw_file(slice_path(store, slice), slice, store.values[entry], error)) return false;
            store.data[entry] = store.values[entry].data();
        }
        // Set last, so an entry whose file failed to load is never taken for present.
        store.present[entry] = true;
    }
    return true;
}

void keep_slice(SliceStore &store, const SliceId &slice, std::vector<ValueCode> values) {
    const int entry = slice_table_index(slice.material, slice.side);
    release(store, entry);
    store.values[entry] = std::move(values);
    // Taken after the move, since release() has nulled the pointer.
    store.data[entry] = store.values[entry].data();
    store.present[entry] = true;
}

void release_except(SliceStore &store, const std::vector<Material> &keep) {
    for (int entry = 0; entry < SLICE_TABLE_SIZE; ++entry) {
        if (!store.present[entry]) continue;
        if (std::find(keep.begin(), keep.end(), material_of_entry(entry)) != keep.end()) continue;
        release(store, entry);
    }
}

void release_material(SliceStore &store, const Material &m) {
    for (int side : sides_of(m)) release(store, slice_table_index(m, side));
}

void release_read(SliceStore &store) {
    for (int entry = 0; entry < SLICE_TABLE_SIZE; ++entry)
        if (store.present[entry] && !store.mapped[entry].is_open()) release(store, entry);
}

std::uint64_t read_bytes(const SliceStore &store) {
    std::uint64_t bytes = 0;
    // Mapped and released entries have empty vectors and add nothing.
    for (const std::vector<ValueCode> &v : store.values) bytes += v.size();
    return bytes;
}

ValueCode stored_value(const SliceStore &store, const Position &p, int side) {
    LookupKey key;
    const LookupStatus status = prepare_lookup(p, side, 10, WLD_SUBSLICE_SIZE, key);
    if (status == LOOKUP_NO_PIECES) return loss_in(0);
    // An absent slice has a null data pointer, so this test must precede the read.
    if (status != LOOKUP_IN_RANGE || !store.present[key.slice]) return VALUE_UNKNOWN;
    return store.data[key.slice][key.index];
}
