// The handle's operations for the win/loss/draw kinds, and the factory that
// opens a detected directory.

#include "egdb/wld_handle.h"

#include <cstring>
#include <mutex>
#include <new>

#include "egdb/egdb_log.h"
#include "egdb/verify_files.h"
#include "egdb/wld_driver.h"

int WldDriver::lookup(const Position &p, int side, int conditional) {
    return wld_lookup(*this, p, side, conditional != 0);
}

EgdbStats WldDriver::get_stats() {
    EgdbStats out = stats.snapshot();
    out.values[EGDB_STAT_COUNT - 1] = 0;
    // The seventh word: the value-map kind's average chain length, as the bits of a float.
    if (kind == EGDB_WLD_VMAP) {
        std::lock_guard<std::mutex> lock(cache.lock());
        const float average = cache.average_chain();
        std::uint32_t bits = 0;
        std::memcpy(&bits, &average, sizeof bits);
        out.values[EGDB_STAT_COUNT - 1] = bits;
    }
    return out;
}

// The value-map and ".idx1" kinds report to `output`; the partials kind
// logs through the driver.
int WldDriver::verify(const EgdbMessageFunction &output, std::atomic<int> *abort, const char *messages[4]) {
    return verify_files(verify_request(kind, directory, max_pieces, message), verify_entries(files), output, abort, messages);
}

int WldDriver::get_pieces(int *max, int *max_one_side) {
    present_pieces(files, max, max_one_side);
    return 0;
}

EgdbDriver *open_wld_driver(int kind, const WldCodes &codes, int pieces, int cache_mb, const std::string &directory,
                            const EgdbMessageFunction &message) {
    WldDriver *d = new (std::nothrow) WldDriver;
    if (!d) {
        egdb_log(message, "Cannot allocate memory for driver handle.\n");
        return nullptr;
    }
    if (driver_open(*d, kind, codes, pieces, cache_mb, directory, message) != 0) {
        delete d;
        return nullptr;
    }
    return d;
}
