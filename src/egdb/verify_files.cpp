/*
 * Compares the CRC-32 of each listed index and data file with the accepted values for its name.
 * One loop walks the entries and hands each name to one of two checkers, which differ in where
 * they write and in how they treat files that are unknown or cannot be opened. Both report through
 * the same small result, from which the loop counts failures and decides whether the data file is
 * tried.
 */
#include "egdb/verify_files.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "egdb/crc32_file.h"
#include "egdb/db_catalogue.h"
#include "egdb/egdb_log.h"
#include "egdb/known_crcs.h"
#include "platform/regular_file.h"

namespace {

// The defaults describe a file passed over: not checked, yet no failure. The log style returns
// both as false instead, so that such a file counts as failed.
struct FileCheck {
    bool checked = false;
    bool ok = true;
};

bool matches(const std::vector<std::uint32_t> &known, std::uint32_t crc) {
    return std::find(known.begin(), known.end(), crc) != known.end();
}

// Takes over the stream and closes it, so callers must not use it afterwards.
std::uint32_t file_crc(std::FILE *f, const std::atomic<int> *abort) {
    const std::uint32_t crc = crc32_file(f, abort);
    std::fclose(f);
    return crc;
}

void say(const EgdbMessageFunction &output, const std::string &text) {
    if (output) output(text.c_str());
}

// The messages are, in order, the failure mark, the success mark, the words after the failure
// count and the closing line when nothing failed.
FileCheck check_to_output(const VerifyRequest &r, const std::string &name, const EgdbMessageFunction &output,
                          const std::atomic<int> *abort, const char *const messages[4]) {
    const std::vector<std::uint32_t> known = known_crcs(r.kind, name);
    if (known.empty()) return {};
    const std::string path = r.directory + name;
    std::string why;
    std::FILE *f = open_regular_stream(path, why);
    if (!f) return {};
    // Written before the checksum is computed, so the path appears first and the mark completes
    // its line.
    say(output, path + "  ");
    const bool ok = matches(known, file_crc(f, abort));
    say(output, std::string(ok ? messages[1] : messages[0]) + "\n");
    return {true, ok};
}

FileCheck check_to_log(const VerifyRequest &r, const std::string &name, const std::atomic<int> *abort) {
    const std::vector<std::uint32_t> known = known_crcs(r.kind, name);
    if (known.empty()) {
        egdb_log(r.log, "No crc value known for file %s\n", name.c_str());
        return {false, false};
    }
    const std::string path = r.directory + name;
    std::string why;
    std::FILE *f = open_regular_stream(path, why);
    if (!f) {
        egdb_log(r.log, "Cannot open file %s for crc check.\n", path.c_str());
        return {false, false};
    }
    egdb_log(r.log, "%s\n", path.c_str());
    const std::uint32_t crc = file_crc(f, abort);
    if (matches(known, crc)) return {true, true};
    // Any of the known values would have passed; only the first is shown.
    egdb_log(r.log, "file %s failed crc check, expected %08x, got %08x\n", path.c_str(), known.front(), crc);
    return {true, false};
}

}  // namespace

int verify_files(const VerifyRequest &r, const std::vector<VerifyEntry> &entries, const EgdbMessageFunction &output,
                 const std::atomic<int> *abort, const char *const messages[4]) {
    const KindFiles &k = *kind_files(r.kind);
    const bool to_output = r.style == VERIFY_TO_OUTPUT;
    auto check = [&](const std::string &name) {
        return to_output ? check_to_output(r, name, output, abort, messages) : check_to_log(r, name, abort);
    };
    int failures = 0;
    for (const VerifyEntry &e : entries) {
        if (e.pieces > r.max_pieces) continue;
        const FileCheck index = check(e.base + k.index_suffix);
        if (!index.ok) ++failures;
        // In the output style a failed index still lets the data file be checked, so one entry can
        // add two failures. In the log style it adds at most one.
        if (to_output ? !index.checked : !index.ok) continue;
        if (!check(e.base + k.data_suffix).ok) ++failures;
    }
    if (!to_output) return failures ? 1 : 0;
    char text[120];
    if (failures) std::snprintf(text, sizeof text, "%d %s\n", failures, messages[2]);
    else std::snprintf(text, sizeof text, "%s\n", messages[3]);
    say(output, text);
    return failures;
}


VerifyRequest verify_request(int kind, std::string directory, int max_pieces, EgdbMessageFunction log) {
    VerifyRequest r;
    r.kind = kind;
    r.directory = std::move(directory);
    r.max_pieces = max_pieces;
    r.style = kind == EGDB_WLD_PARTIALS || kind == EGDB_MTC ? VERIFY_TO_LOG : VERIFY_TO_OUTPUT;
    r.log = std::move(log);
    return r;
}
