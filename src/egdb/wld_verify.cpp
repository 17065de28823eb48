/*
 * Computes the CRC-32 of the index and data files of an open database and looks it up among the
 * values known for each name. The database kind selects one of two walks over the same file list,
 * and both pass over entries with more pieces than the driver's limit. The walk that reports to
 * the callback lets unknown or unopenable files pass and counts mismatches; the one that logs
 * treats all three as failures and only tells whether there were some.
 */
#include "egdb/wld_verify.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "egdb/crc32_file.h"
#include "egdb/db_catalogue.h"
#include "egdb/known_crcs.h"
#include "platform/regular_file.h"

namespace {

void say(EgdbMessageFunction output, const std::string &text) {
    // A null callback is allowed: the text is dropped and the check still runs.
    if (output) output(text.c_str());
}

bool matches(const std::vector<std::uint32_t> &known, std::uint32_t crc) {
    // A name may have several known values, and a match with one of them is enough.
    return std::find(known.begin(), known.end(), crc) != known.end();
}

// One file of the output kinds: false when it failed; skipped silently when
// unknown or missing.
bool check_listed(const WldDriver &d, const std::string &name, EgdbMessageFunction output,
                  const std::atomic<int> *abort, const char *const messages[4], bool &checked) {
    // A true result alone does not mean the CRC matched; while `checked` stays false the file was
    // skipped.
    checked = false;
    const std::vector<std::uint32_t> known = known_crcs(d.kind, name);
    if (known.empty()) return true;
    const std::string path = d.directory + name;
    std::string why;
    std::FILE *f = open_regular_stream(path, why);
    if (!f) return true;
    checked = true;
    // Goes out before the file is read, and the verdict from `messages` then completes the same
    // line.
    say(output, path + "  ");
    const std::uint32_t crc = crc32_file(f, abort);
    std::fclose(f);
    const bool ok = matches(known, crc);
    say(output, std::string(ok ? messages[1] : messages[0]) + "\n");
    return ok;
}

int verify_to_output(const WldDriver &d, EgdbMessageFunction output, const std::atomic<int> *abort,
                     const char *const messages[4]) {
    const KindFiles &k = *kind_files(d.kind);
    int failures = 0;
    for (const DbFile &f : d.files) {
        if (f.pieces > d.max_pieces) continue;
        bool checked = false;
        if (!check_listed(d, f.base + k.index_suffix, output, abort, messages, checked)) ++failures;
        // A skipped index file skips its data file too. One that failed does not, since `checked`
        // is then true, so one entry can add two failures.
        if (!checked) continue;
        if (!check_listed(d, f.base + k.data_suffix, output, abort, messages, checked)) ++failures;
    }
    char text[120];
    if (failures) std::snprintf(text, sizeof text, "%d %s\n", failures, messages[2]);
    else std::snprintf(text, sizeof text, "%s\n", messages[3]);
    say(output, text);
    return failures;
}

// One file of the logging kinds: false when it failed.
bool check_logged(const WldDriver &d, const std::string &name, const std::atomic<int> *abort) {
    const std::vector<std::uint32_t> known = known_crcs(d.kind, name);
    if (known.empty()) {
        driver_log(d, "No crc value known for file %s\n", name.c_str());
        return false;
    }
    const std::string path = d.directory + name;
    std::string why;
    std::FILE *f = open_regular_stream(path, why);
    if (!f) {
        driver_log(d, "Cannot open file %s for crc check.\n", path.c_str());
        return false;
    }
    driver_log(d, "%s\n", path.c_str());
    const std::uint32_t crc = crc32_file(f, abort);
    std::fclose(f);
    if (matches(known, crc)) return true;
    // Only the first known value is shown, though each was compared; the list cannot be empty
    // here.
    driver_log(d, "file %s failed crc check, expected %08x, got %08x\n", path.c_str(), known.front(), crc);
    return false;
}

int verify_to_log(const WldDriver &d, const std::atomic<int> *abort) {
    const KindFiles &k = *kind_files(d.kind);
    bool failed = false;
    for (const DbFile &f : d.files) {
        if (f.pieces > d.max_pieces) continue;
        if (!check_logged(d, f.base + k.index_suffix, abort)) {
            failed = true;
            // Unlike the walk with a callback, a failed index file here leaves its data file
            // unread.
            continue;
        }
        if (!check_logged(d, f.base + k.data_suffix, abort)) failed = true;
    }
    return failed ? 1 : 0;
}

}  // namespace

int wld_verify(const WldDriver &d, EgdbMessageFunction output, const std::atomic<int> *abort,
               const char *const messages[4]) {
    if (d.kind == EGDB_WLD_PARTIALS) return verify_to_log(d, abort);
    return verify_to_output(d, output, abort, messages);
}
