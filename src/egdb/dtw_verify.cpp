/*
 * Checks the index and data files of the set against known CRC-32 values and reports through the
 * output function. dtw_verify walks the driver's file table and calls check_file for each name,
 * which prints the path, computes the checksum and prints the verdict; the failures are then
 * summed up in a closing line.
 */
#include "egdb/dtw_verify.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "egdb/crc32_file.h"
#include "egdb/db_catalogue.h"
#include "egdb/known_crcs.h"
#include "platform/regular_file.h"

namespace {

void say(EgdbMessageFunction output, const std::string &text) {
    if (output) output(text.c_str());
}

// False when the file failed; `checked` tells whether it was known and present.
bool check_file(const DtwDriver &d, const std::string &name, EgdbMessageFunction output,
                const std::atomic<int> *abort, const char *const messages[4], bool &checked) {
    checked = false;
    const std::vector<std::uint32_t> known = known_crcs(EGDB_DTW, name);
    // With no known value there is nothing to compare, so the file counts neither as checked nor
    // as failed.
    if (known.empty()) return true;
    const std::string path = d.directory + name;
    std::string why;
    std::FILE *f = open_regular_stream(path, why);
    // A file that cannot be opened is not a failure either.
    if (!f) return true;
    checked = true;
    say(output, path + "  ");
    const std::uint32_t crc = crc32_file(f, abort);
    std::fclose(f);
    const bool ok = std::find(known.begin(), known.end(), crc) != known.end();
    say(output, std::string(ok ? messages[1] : messages[0]) + "\n");
    return ok;
}

}  // namespace

int dtw_verify(const DtwDriver &d, EgdbMessageFunction output, const std::atomic<int> *abort,
               const char *const messages[4]) {
    const KindFiles &k = *kind_files(EGDB_DTW);
    int failures = 0;
    for (const DtwFile &f : d.files) {
        if (f.pieces > d.max_pieces) continue;
        bool checked = false;
        if (!check_file(d, f.base + k.index_suffix, output, abort, messages, checked)) ++failures;
        // The data file is looked at only when its index file was known and opened, even if that
        // one failed its check.
        if (!checked) continue;
        if (!check_file(d, f.base + k.data_suffix, output, abort, messages, checked)) ++failures;
    }
    char text[120];
    if (failures) std::snprintf(text, sizeof text, "%d %s\n", failures, messages[2]);
    else std::snprintf(text, sizeof text, "%s\n", messages[3]);
    say(output, text);
    return failures;
}
