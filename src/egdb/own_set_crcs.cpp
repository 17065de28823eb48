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

// Written by `tarnwick-cli egdb write --dtw`, which prints these rows too.
const KnownCrc OWN_DTW_FILES[] = {
    {2, "db2.idx_dtw", 0xea369603}, {2, "db2.cpr_dtw", 0x82696948}, {3, "db3.idx_dtw", 0xfa11fadb},
    {3, "db3.cpr_dtw", 0xdc0e976e}, {4, "db4.idx_dtw", 0x400e781e}, {4, "db4.cpr_dtw", 0x618156c1},
    {5, "db5.idx_dtw", 0x5b6e041b}, {5, "db5.cpr_dtw", 0x805230e7},
};

template <std::size_t N>
std::vector<KnownCrc> pick(const KnownCrc (&files)[N], const char *index_suffix) {
    std::vector<KnownCrc> rows;
    for (const KnownCrc &r : files) {
        const std::string_view name(r.file);
        if (index_suffix && !name.ends_with(index_suffix)) continue;
        rows.push_back(r);
    }
    return rows;
}

}  // namespace

std::span<const KnownCrc> own_set_detection_rows() {
    static const std::vector<KnownCrc> rows = pick(OWN_FILES, ".idx1");
    return rows;
}

std::span<const KnownCrc> own_set_file_crcs() {
    static const std::vector<KnownCrc> rows = pick(OWN_FILES, nullptr);
    return rows;
}

std::span<const KnownCrc> own_dtw_detection_rows() {
    static const std::vector<KnownCrc> rows = pick(OWN_DTW_FILES, ".idx_dtw");
    return rows;
}

std::span<const KnownCrc> own_dtw_file_crcs() {
    static const std::vector<KnownCrc> rows = pick(OWN_DTW_FILES, nullptr);
    return rows;
}
