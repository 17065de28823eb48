// The handle's operations for the distance-to-win kind.

#include "egdb/dtw_handle.h"

#include <algorithm>
#include <new>

#include "egdb/dtw_driver.h"
#include "egdb/egdb_log.h"
#include "egdb/verify_files.h"

// A nonzero `conditional` becomes true, and the lookup then returns -1 instead of reading a block
// that is not in memory.
int DtwDriver::lookup(const Position &p, int side, int conditional) {
    return dtw_lookup(*this, p, side, conditional != 0);
}

int DtwDriver::verify(const EgdbMessageFunction &output, std::atomic<int> *abort, const char *messages[4]) {
    return verify_files(verify_request(EGDB_DTW, directory, max_pieces, message), verify_entries(files), output, abort, messages);
}

// The largest count among the files present; the stronger side's largest
// count follows from it for this kind.
int DtwDriver::get_pieces(int *max, int *max_one_side) {
    int pieces = 0;
    for (const DtwFile &f : files)
        if (f.present) pieces = std::max(pieces, f.pieces);
    // Either pointer may be null when the caller wants one figure only.
    if (max) *max = pieces;
    // Each side has at least one piece, and the index reader refuses more than 5 on a side: 4
    // pieces give 3, 7 give 5.
    if (max_one_side) *max_one_side = std::min(pieces - 1, 5);
    return 0;
}

EgdbDriver *open_dtw_driver(int pieces, int cache_mb, const std::string &directory,
                            const EgdbMessageFunction &message) {
    DtwDriver *d = new (std::nothrow) DtwDriver;
    if (!d) {
        egdb_log(message, "Cannot allocate memory for driver handle.\n");
        return nullptr;
    }
    if (dtw_driver_open(*d, pieces, cache_mb, directory, message) != 0) {
        // The destructor closes whatever index and data files were opened before the failure.
        delete d;
        return nullptr;
    }
    return d;
}
