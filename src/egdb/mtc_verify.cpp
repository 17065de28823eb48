/*
 * Compares the CRC-32 of a driver's index and data files with the known values and folds the
 * results into one return code. mtc_verify walks the file table and hands the names to check,
 * which logs its own outcome; a failure is remembered but does not end the walk.
 */
#include "egdb/mtc_verify.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "egdb/crc32_file.h"
#include "egdb/db_catalogue.h"
#include "egdb/known_crcs.h"
#include "platform/regular_file.h"

namespace {

// One file: false when it failed.
bool check(const MtcDriver &d, const std::string &name, const std::atomic<int> *abort) {
    const std::vector<std::uint32_t> known = known_crcs(EGDB_MTC, name);
    if (known.empty()) {
        mtc_log(d, "No crc value known for file %s\n", name.c_str());
        return false;
    }
    const std::string path = d.directory + name;
    std::string why;
    std::FILE *f = open_regular_stream(path, why);
    if (!f) {
        mtc_log(d, "Cannot open file %s for crc check.\n", path.c_str());
        return false;
    }
    mtc_log(d, "%s\n", path.c_str());
    const std::uint32_t crc = crc32_file(f, abort);
    std::fclose(f);
    // Any of the known values will do, as a name can have several; the message below shows just
    // the first.
    if (std::find(known.begin(), known.end(), crc) != known.end()) return true;
    mtc_log(d, "file %s failed crc check, expected %08x, got %08x\n", path.c_str(), known.front(), crc);
    return false;
}

}  // namespace

int mtc_verify(const MtcDriver &d, const std::atomic<int> *abort) {
    const KindFiles &k = *kind_files(EGDB_MTC);
    bool failed = false;
    for (const MtcFile &f : d.files) {
        if (f.pieces > d.max_pieces) continue;
        // When the index file fails, its data file is not checked at all.
        if (!check(d, f.base + k.index_suffix, abort)) {
            failed = true;
            continue;
        }
        if (!check(d, f.base + k.data_suffix, abort)) failed = true;
    }
    return failed ? 1 : 0;
}
