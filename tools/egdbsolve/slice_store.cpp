#include "egdbsolve/slice_store.h"

#include <algorithm>

#include "egdb/lookup_key.h"
#include "egdb/position_index.h"
#include "egdbsolve/raw_file.h"

std::string slice_path(const SliceStore &store, const SliceId &slice) {
    if (store.folder.empty()) return raw_file_name(slice);
    return store.folder + "/" + raw_file_name(slice);
}

bool load_material(SliceStore &store, const Material &m, std::string &error) {
    for (int side : sides_of(m)) {
        const SliceId slice{m, side};
        const int entry = slice_table_index(m, side);
        if (store.present[entry]) continue;
        if (!read_raw_file(slice_path(store, slice), slice, store.values[entry], error)) return false;
        store.present[entry] = true;
    }
    return true;
}

void keep_slice(SliceStore &store, const SliceId &slice, std::vector<ValueCode> values) {
    const int entry = slice_table_index(slice.material, slice.side);
    store.values[entry] = std::move(values);
    store.present[entry] = true;
}

void release_except(SliceStore &store, const std::vector<Material> &keep) {
    for (int entry = 0; entry < SLICE_TABLE_SIZE; ++entry) {
        if (!store.present[entry]) continue;
        const int rest = entry / 2;
        const Material m{rest / 216, rest / 36 % 6, rest / 6 % 6, rest % 6};
        if (std::find(keep.begin(), keep.end(), m) != keep.end()) continue;
        store.values[entry] = std::vector<ValueCode>();
        store.present[entry] = false;
    }
}

ValueCode stored_value(const SliceStore &store, const Position &p, int side) {
    LookupKey key;
    const LookupStatus status = prepare_lookup(p, side, 10, WLD_SUBSLICE_SIZE, key);
    if (status == LOOKUP_NO_PIECES) return loss_in(0);
    if (status != LOOKUP_IN_RANGE || !store.present[key.slice]) return VALUE_UNKNOWN;
    return store.values[key.slice][key.index];
}
