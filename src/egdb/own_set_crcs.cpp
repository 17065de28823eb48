#include "egdb/own_set_crcs.h"

#include <string_view>
#include <vector>

namespace {

// Written by `tarnwick-cli egdb write`, which prints these rows for the set
// it made; a change of the writer's output changes them here.
const KnownCrc OWN_FILES[] = {
    {0, "", 0},
};

std::vector<KnownCrc> pick(bool index_only) {
    std::vector<KnownCrc> rows;
    for (const KnownCrc &r : OWN_FILES) {
        if (r.pieces == 0) continue;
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
