#include "egdb/own_set_crcs.h"

#include <iterator>
#include <vector>

#include "egdb/db_catalogue.h"

namespace {

// Written by `tarnwick-cli egdb write`, which prints these rows for the set
// it made; a change of the writer's output adds rows here, and the rows of
// files written before stay, so that those files keep working. All of them
// decode with the same token catalogs.
const KnownCrc OWN_FILES[] = {
    // The writer that chooses each block's tokens by the fewest bytes.
    {2, "db2.idx1", 0xc950e4d5}, {2, "db2.cpr1", 0x48a81119}, {3, "db3.idx1", 0x0b70e9fc},
    {3, "db3.cpr1", 0xcd164c65}, {4, "db4.idx1", 0x418cf286}, {4, "db4.cpr1", 0x0e33e6df},
    {5, "db5.idx1", 0x6d5c6d8a}, {5, "db5.cpr1", 0x72b8b85a},
    // The greedy writer before it.
    {2, "db2.idx1", 0xd67031ae}, {2, "db2.cpr1", 0xbed37012}, {3, "db3.idx1", 0xe1698409},
    {3, "db3.cpr1", 0x68aed3bb}, {4, "db4.idx1", 0x684b8c67}, {4, "db4.cpr1", 0xd8dd2f3d},
    {5, "db5.idx1", 0x87928476}, {5, "db5.cpr1", 0xdbd03573},
    {6, "db6-3030.idx1", 0x5b998320}, {6, "db6-3030.cpr1", 0xd6aa22ee}, {6, "db6-2130.idx1", 0xaadd5a2e},
    {6, "db6-2130.cpr1", 0xa0247127}, {6, "db6-2121.idx1", 0x4d640bc1}, {6, "db6-2121.cpr1", 0x81e7aa65},
    {6, "db6-1230.idx1", 0x13aa055e}, {6, "db6-1230.cpr1", 0xa20fff67}, {6, "db6-1221.idx1", 0x98064e82},
    {6, "db6-1221.cpr1", 0xe3d6c760}, {6, "db6-1212.idx1", 0x41cdbefb}, {6, "db6-1212.cpr1", 0xa7added3},
    {6, "db6-0330.idx1", 0x9798c5dc}, {6, "db6-0330.cpr1", 0x0a45d1c6}, {6, "db6-0321.idx1", 0xb6799c33},
    {6, "db6-0321.cpr1", 0xf51cd99a}, {6, "db6-0312.idx1", 0x6205c0ba}, {6, "db6-0312.cpr1", 0x50bfb911},
    {6, "db6-0303.idx1", 0x5afca16a}, {6, "db6-0303.cpr1", 0xb482e8ca}, {6, "db6-4020.idx1", 0xf58380a0},
    {6, "db6-4020.cpr1", 0x5fcd4d2b}, {6, "db6-4011.idx1", 0x0a251a3b}, {6, "db6-4011.cpr1", 0x7adb7f5a},
    {6, "db6-4002.idx1", 0x0536f835}, {6, "db6-4002.cpr1", 0xffe773bb}, {6, "db6-3120.idx1", 0x5d7969ad},
    {6, "db6-3120.cpr1", 0x018e7fad}, {6, "db6-3111.idx1", 0x374dfdc1}, {6, "db6-3111.cpr1", 0xc531e61b},
    {6, "db6-3102.idx1", 0x12cfaffb}, {6, "db6-3102.cpr1", 0x14e9b53b}, {6, "db6-2220.idx1", 0xf9503038},
    {6, "db6-2220.cpr1", 0xda2ccad4}, {6, "db6-2211.idx1", 0x1aa8e61a}, {6, "db6-2211.cpr1", 0x31195070},
    {6, "db6-2202.idx1", 0xd183a522}, {6, "db6-2202.cpr1", 0x6f8183db}, {6, "db6-1320.idx1", 0xe20a7c1f},
    {6, "db6-1320.cpr1", 0x4a00cca1}, {6, "db6-1311.idx1", 0xd127fd64}, {6, "db6-1311.cpr1", 0x5a406b71},
    {6, "db6-1302.idx1", 0x16fbcf05}, {6, "db6-1302.cpr1", 0x3e051b52}, {6, "db6-0420.idx1", 0x774aedd3},
    {6, "db6-0420.cpr1", 0x26ac0092}, {6, "db6-0411.idx1", 0x12dcd228}, {6, "db6-0411.cpr1", 0x8cc58604},
    {6, "db6-0402.idx1", 0x48ba9eca}, {6, "db6-0402.cpr1", 0xd008de9c}, {6, "db6-5010.idx1", 0x415ccc68},
    {6, "db6-5010.cpr1", 0x0132b274}, {6, "db6-5001.idx1", 0xa73eebf7}, {6, "db6-5001.cpr1", 0x17bfa614},
    {6, "db6-4110.idx1", 0xb61bbcd8}, {6, "db6-4110.cpr1", 0x39d9db0c}, {6, "db6-4101.idx1", 0xfb95a092},
    {6, "db6-4101.cpr1", 0x5b7cfa91}, {6, "db6-3210.idx1", 0x3dc74198}, {6, "db6-3210.cpr1", 0x7352f5a2},
    {6, "db6-3201.idx1", 0x99317972}, {6, "db6-3201.cpr1", 0x89f4db40}, {6, "db6-2310.idx1", 0x25ecae73},
    {6, "db6-2310.cpr1", 0x22d001a9}, {6, "db6-2301.idx1", 0x3a8674f6}, {6, "db6-2301.cpr1", 0x46531aa6},
    {6, "db6-1410.idx1", 0xfe32e5b6}, {6, "db6-1410.cpr1", 0xa696ef6c}, {6, "db6-1401.idx1", 0xb3c50a4f},
    {6, "db6-1401.cpr1", 0x2d40fe38}, {6, "db6-0510.idx1", 0x6d7e2ea3}, {6, "db6-0510.cpr1", 0x9762da21},
    {6, "db6-0501.idx1", 0x2625d35f}, {6, "db6-0501.cpr1", 0xd43da2b8},
};

// Written by `tarnwick-cli egdb write --dtw`, which prints these rows too.
const KnownCrc OWN_DTW_FILES[] = {
    {2, "db2.idx_dtw", 0xea369603}, {2, "db2.cpr_dtw", 0x82696948}, {3, "db3.idx_dtw", 0xfa11fadb},
    {3, "db3.cpr_dtw", 0xdc0e976e}, {4, "db4.idx_dtw", 0x400e781e}, {4, "db4.cpr_dtw", 0x618156c1},
    {5, "db5.idx_dtw", 0x5b6e041b}, {5, "db5.cpr_dtw", 0x805230e7},
};

template <std::size_t N>
std::vector<KnownCrc> every_file(const KnownCrc (&files)[N]) {
    return std::vector<KnownCrc>(std::begin(files), std::end(files));
}

// The rows of the one index file per count that proves the count: a count
// kept one file per material is proved by one of them alone (men only,
// split evenly), not by any of them.
template <std::size_t N>
std::vector<KnownCrc> detection(const KnownCrc (&files)[N], int kind) {
    const KindFiles *k = kind_files(kind);
    std::vector<KnownCrc> rows;
    for (const KnownCrc &r : files)
        if (r.file == detection_file_name(r.pieces, k->one_file_max, k->index_suffix)) rows.push_back(r);
    return rows;
}

}  // namespace

std::span<const KnownCrc> own_set_detection_rows() {
    static const std::vector<KnownCrc> rows = detection(OWN_FILES, EGDB_WLD_IDX1);
    return rows;
}

std::span<const KnownCrc> own_set_file_crcs() {
    static const std::vector<KnownCrc> rows = every_file(OWN_FILES);
    return rows;
}

std::span<const KnownCrc> own_dtw_detection_rows() {
    static const std::vector<KnownCrc> rows = detection(OWN_DTW_FILES, EGDB_DTW);
    return rows;
}

std::span<const KnownCrc> own_dtw_file_crcs() {
    static const std::vector<KnownCrc> rows = every_file(OWN_DTW_FILES);
    return rows;
}
