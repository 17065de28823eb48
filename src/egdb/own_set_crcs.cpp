#include "egdb/own_set_crcs.h"

#include <string_view>
#include <vector>

namespace {

// Written by `tarnwick-cli egdb write`, which prints these rows for the set
// it made; a change of the writer's output changes them here.
const KnownCrc OWN_FILES[] = {
    {2, "db2.idx1", 0xd67031ae}, {2, "db2.cpr1", 0xbed37012}, {3, "db3.idx1", 0xe1698409},
    {3, "db3.cpr1", 0x68aed3bb}, {4, "db4.idx1", 0x684b8c67}, {4, "db4.cpr1", 0xd8dd2f3d},
    {5, "db5.idx1", 0x87928476}, {5, "db5.cpr1", 0xdbd03573},
};

std::vector<KnownCrc> pick(bool index_only) {
    std::vector<KnownCrc> rows;
    for (const KnownCrc &r : OWN_FILES) {
        const std::string_view name(r.file);
        if (index_only && !name.ends_with(".idx1")) continue;
        rows.push_back(r);
    }
    return rows;
}

}  // namespace

std::span<const KnownCrc> own_set_detection_rows() {
    static const std::vector<KnownCrc> rows = pick(true);
    return rows;
}

std::span<const KnownCrc> own_set_file_crcs() {
    static const std::vector<KnownCrc> rows = pick(false);
    return rows;
}
