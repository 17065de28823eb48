// The handle's seven operations for the moves-to-conversion kind.

#include "egdb/mtc_handle.h"

#include <algorithm>
#include <new>

#include "egdb/mtc_driver.h"
#include "egdb/mtc_verify.h"

namespace {

MtcDriver &state(EgdbDriver *h) { return *static_cast<MtcDriver *>(h->state); }

int op_lookup(EgdbDriver *h, const Position &p, int side, int conditional) {
    return mtc_lookup(state(h), p, side, conditional != 0);
}

void op_reset_stats(EgdbDriver *h) {
    for (auto &s : state(h).stats) s.store(0, std::memory_order_relaxed);
}

EgdbStats op_get_stats(EgdbDriver *h) {
    EgdbStats out{};
    for (int i = 0; i < EGDB_STAT_COUNT; ++i) out.values[i] = state(h).stats[i].load(std::memory_order_relaxed);
    return out;
}

int op_verify(EgdbDriver *h, EgdbMessageFunction, std::atomic<int> *abort, const char *[4]) {
    return mtc_verify(state(h), abort);
}

int op_close(EgdbDriver *h) {
    MtcDriver *d = static_cast<MtcDriver *>(h->state);
    if (d) mtc_driver_close(*d);
    delete d;
    delete h;
    return 0;
}

int op_get_pieces(EgdbDriver *h, int *max_pieces, int *max_pieces_one_side) {
    int pieces = 0, one_side = 0;
    for (const MtcFile &f : state(h).files) {
        if (!f.present) continue;
        pieces = std::max(pieces, f.pieces);
        one_side = std::max(one_side, f.stronger);
    }
    if (max_pieces) *max_pieces = pieces;
    if (max_pieces_one_side) *max_pieces_one_side = one_side;
    return 0;
}

int op_get_kind(EgdbDriver *) { return EGDB_MTC; }

}  // namespace

EgdbDriver *open_mtc_driver(int pieces, int cache_mb, const std::string &directory, EgdbMessageFunction message) {
    EgdbDriver *h = new (std::nothrow) EgdbDriver{op_lookup, op_reset_stats, op_get_stats, op_verify,
                                                  op_close,  op_get_pieces,  op_get_kind,  nullptr};
    MtcDriver *d = h ? new (std::nothrow) MtcDriver : nullptr;
    if (!d) {
        if (message) message("Cannot allocate memory for driver handle.\n");
        delete h;
        return nullptr;
    }
    h->state = d;
    if (mtc_driver_open(*d, pieces, cache_mb, directory, message) != 0) {
        op_close(h);
        return nullptr;
    }
    return h;
}
