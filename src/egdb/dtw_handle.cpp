// The handle's seven operations for the distance-to-win kind.

#include "egdb/dtw_handle.h"

#include <algorithm>
#include <new>

#include "egdb/dtw_driver.h"
#include "egdb/dtw_verify.h"

namespace {

DtwDriver &state(EgdbDriver *h) { return *static_cast<DtwDriver *>(h->state); }

int op_lookup(EgdbDriver *h, const Position &p, int side, int conditional) {
    return dtw_lookup(state(h), p, side, conditional != 0);
}

void op_reset_stats(EgdbDriver *h) {
    for (auto &s : state(h).stats) s.store(0, std::memory_order_relaxed);
}

EgdbStats op_get_stats(EgdbDriver *h) {
    EgdbStats out{};
    for (int i = 0; i < EGDB_STAT_COUNT; ++i) out.values[i] = state(h).stats[i].load(std::memory_order_relaxed);
    return out;
}

int op_verify(EgdbDriver *h, EgdbMessageFunction output, std::atomic<int> *abort, const char *messages[4]) {
    return dtw_verify(state(h), output, abort, messages);
}

int op_close(EgdbDriver *h) {
    DtwDriver *d = static_cast<DtwDriver *>(h->state);
    if (d) dtw_driver_close(*d);
    delete d;
    delete h;
    return 0;
}

// The largest count among the files present; the stronger side's largest
// count follows from it for this kind.
int op_get_pieces(EgdbDriver *h, int *max_pieces, int *max_pieces_one_side) {
    int pieces = 0;
    for (const DtwFile &f : state(h).files)
        if (f.present) pieces = std::max(pieces, f.pieces);
    if (max_pieces) *max_pieces = pieces;
    if (max_pieces_one_side) *max_pieces_one_side = std::min(pieces - 1, 5);
    return 0;
}

int op_get_kind(EgdbDriver *) { return EGDB_DTW; }

}  // namespace

EgdbDriver *open_dtw_driver(int pieces, int cache_mb, const std::string &directory, EgdbMessageFunction message) {
    EgdbDriver *h = new (std::nothrow) EgdbDriver{op_lookup, op_reset_stats, op_get_stats, op_verify,
                                                  op_close,  op_get_pieces,  op_get_kind,  nullptr};
    DtwDriver *d = h ? new (std::nothrow) DtwDriver : nullptr;
    if (!d) {
        if (message) message("Cannot allocate memory for driver handle.\n");
        delete h;
        return nullptr;
    }
    h->state = d;
    if (dtw_driver_open(*d, pieces, cache_mb, directory, message) != 0) {
        op_close(h);
        return nullptr;
    }
    return h;
}
