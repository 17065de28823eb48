/*
 * Collects the CRC values on record for a file name by scanning the tables of the requested kind.
 * Each matching row adds its value, so the result may hold several, and an unknown name or kind
 * gives an empty vector. The scans are linear and ignore case.
 */
#include "egdb/known_crcs.h"

#include <strings.h>

#include "egdb/egdb_driver.h"
#include "egdb/own_set_crcs.h"

namespace {

struct NamedCrc {
    const char *file;
    std::uint32_t crc;
};

// Files of the published sets whose values we have (the index files agree
// with the detection rows of the same kind).
constexpr NamedCrc IDX1_FILES[] = {
    {"db2.cpr1", 0x0319ba8c},      {"db2.idx1", 0x07a9f0f3},      {"db3.idx1", 0x8e96b77d},
    {"db4.idx1", 0xc3a84295},      {"db5.idx1", 0xc5912d8f},      {"db6-3030.idx1", 0xc07467f2},
    {"db7-4030.idx1", 0x713fa989}, {"db8-4040.idx1", 0x40993827}, {"db9-5040.cpr1", 0xa1391053},
    {"db9-5040.idx1", 0xef847fc5},
};
// One name may fill two rows: "db8-4040.idx" does, and a search for it returns both values in row
// order.
constexpr NamedCrc VMAP_FILES[] = {
    {"db2.cpr", 0xc8d8bd1b},      {"db2.idx", 0x1b731f71},      {"db3.idx", 0x85aade3a},
    {"db4.idx", 0x66389130},      {"db5-3020.idx", 0xc008c727}, {"db6-3030.idx", 0xf3693c6c},
    {"db7-4030.idx", 0xa1067e2b}, {"db8-4040.idx", 0x97ed951e}, {"db8-4040.idx", 0xad6ccff2},
    {"db9-5040.idx", 0x1f866ec6},
};
constexpr NamedCrc PARTIALS_FILES[] = {
    {"db2.idx", 0xa833eebf},
    {"db3.idx", 0x82f1a44e},
    {"db4.idx", 0xc5f47d67},
    {"db5-3020.idx", 0xeee459ed},
};

// N is deduced from the array, so tables of different lengths share this search; it does not stop
// at the first match.
template <std::size_t N>
void find(const NamedCrc (&rows)[N], const std::string &file, std::vector<std::uint32_t> &out) {
    for (const NamedCrc &r : rows)
        if (strcasecmp(r.file, file.c_str()) == 0) out.push_back(r.crc);
}

}  // namespace

std::vector<std::uint32_t> known_crcs(int kind, const std::string &file) {
    std::vector<std::uint32_t> out;
    switch (kind) {
    // The own set's values come first in the result, followed by those of the published set.
    case EGDB_WLD_IDX1:
        for (const KnownCrc &r : own_set_file_crcs())
            if (strcasecmp(r.file, file.c_str()) == 0) out.push_back(r.crc);
        find(IDX1_FILES, file, out);
        break;
    case EGDB_WLD_VMAP: find(VMAP_FILES, file, out); break;
    case EGDB_WLD_PARTIALS: find(PARTIALS_FILES, file, out); break;
    case EGDB_DTW:
        for (const KnownCrc &r : own_dtw_file_crcs())
            if (strcasecmp(r.file, file.c_str()) == 0) out.push_back(r.crc);
        break;
    default: break;
    }
    return out;
}
