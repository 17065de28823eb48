#pragma once
// The CRC-32 check of an open set's files against the values the program
// knows: one loop for every kind, in one of two styles.

#include <atomic>
#include <string>
#include <vector>

#include "egdb/egdb_driver.h"

struct VerifyEntry {
    std::string base;  // the file name without its suffix
    int pieces = 0;
};

enum VerifyStyle {
    // One line per known file that is present to `output` ("<path>  " and
    // the mark), then the closing line; unknown or missing files are passed
    // over. Returns the number of failed files.
    VERIFY_TO_OUTPUT,
    // One line per file to the driver's log: its path, or why it cannot be
    // checked (an unknown or missing file fails). Returns 0 or 1.
    VERIFY_TO_LOG,
};

struct VerifyRequest {
    int kind = 0;
    std::string directory;  // ends in "/" unless empty
    int max_pieces = 0;
    VerifyStyle style = VERIFY_TO_OUTPUT;
    EgdbMessageFunction log;  // the driver's own lines
};

// The request for a set of `kind`: the partials and moves-to-conversion
// kinds log through the driver, the others report to the caller's output.
VerifyRequest verify_request(int kind, std::string directory, int max_pieces, EgdbMessageFunction log);

// Checks the index and then the data file of each entry up to the piece
// limit (a data file only after its index file was checked, and in the log
// style only when that passed).
int verify_files(const VerifyRequest &r, const std::vector<VerifyEntry> &entries, const EgdbMessageFunction &output,
                 const std::atomic<int> *abort, const char *const messages[4]);

// The entries of a driver's file table.
template <class Files>
std::vector<VerifyEntry> verify_entries(const Files &files) {
    std::vector<VerifyEntry> out;
    for (const auto &f : files) out.push_back({f.base, f.pieces});
    return out;
}
