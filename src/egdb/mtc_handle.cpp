// The handle's operations for the moves-to-conversion kind.

#include "egdb/mtc_handle.h"

#include <new>

#include "egdb/egdb_log.h"
#include "egdb/mtc_driver.h"
#include "egdb/verify_files.h"

int MtcDriver::lookup(const Position &p, int side, int conditional) {
    return mtc_lookup(*this, p, side, conditional != 0);
}

// No value of this kind is known yet: every file logs why it cannot be checked.
int MtcDriver::verify(const EgdbMessageFunction &output, std::atomic<int> *abort, const char *messages[4]) {
    return verify_files(verify_request(EGDB_MTC, directory, max_pieces, message), verify_entries(files), output, abort, messages);
}

int MtcDriver::get_pieces(int *max, int *max_one_side) {
    present_pieces(files, max, max_one_side);
    return 0;
}

EgdbDriver *open_mtc_driver(int pieces, int cache_mb, const std::string &directory,
                            const EgdbMessageFunction &message) {
    MtcDriver *d = new (std::nothrow) MtcDriver;
    if (!d) {
        egdb_log(message, "Cannot allocate memory for driver handle.\n");
        return nullptr;
    }
    if (mtc_driver_open(*d, pieces, cache_mb, directory, message) != 0) {
        delete d;
        return nullptr;
    }
    return d;
}
