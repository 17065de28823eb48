/*
 * Turns a directory into a driver: detection gives the kind and piece count, the options may lower
 * the count, and the kind then selects the function that opens the driver. A set that is not
 * readable goes to VerifyOnlyDriver before the kind is looked at.
 */
#include "egdb/open_database.h"

#include <new>

#include "egdb/detect_database.h"
#include "egdb/egdb_log.h"
#include "egdb/mtc_handle.h"
#include "egdb/dtw_handle.h"
#include "egdb/verify_only_driver.h"
#include "egdb/wld_handle.h"

namespace {

WldCodes codes_of_kind(int kind) {
    WldCodes codes;
    if (kind == EGDB_WLD_PARTIALS) {
        codes.format = FORMAT_PARTIALS;
    } else if (kind == EGDB_WLD_VMAP) {
        codes.format = FORMAT_VMAP;
        codes.catalogs = &vmap_catalogs();
    } else {
        codes.format = FORMAT_IDX1;
        codes.catalogs = &idx1_catalogs();
    }
    return codes;
}

}  // namespace

EgdbDriver *open_database(const char *options, int cache_mb, const std::string &directory,
                          const EgdbMessageFunction &message, std::span<const DetectionRow> rows) {
    DetectedSet set;
    if (!detect_set(directory, rows, set)) {
        if (message) message("No egdb found\n");
        return nullptr;
    }
    const int kind = set.kind;
    int pieces = set.pieces;
    const int limit = parse_maxpieces(options);
    // The option can only lower the count: with 6 pieces detected, a limit of 4 gives 4, while 8
    // or 0 leaves 6.
    if (limit > 0 && limit < pieces) pieces = limit;
    if (!readable_set(set)) {
        egdb_log(message, "%s", published_set_line(directory, set).c_str());
        // Null if there is no memory for the handle.
        return new (std::nothrow) VerifyOnlyDriver(kind, pieces, directory, message);
    }
    if (kind == EGDB_WLD_IDX1 || kind == EGDB_WLD_VMAP || kind == EGDB_WLD_PARTIALS)
        return open_wld_driver(kind, codes_of_kind(kind), pieces, cache_mb, directory, message);
    if (kind == EGDB_MTC) return open_mtc_driver(pieces, cache_mb, directory, message);
    if (kind == EGDB_DTW) return open_dtw_driver(pieces, cache_mb, directory, message);
    return nullptr;  // kind 2 has no driver
}
