// The handle's seven operations for the win/loss/draw kinds, and the
// factory that opens a detected directory.

#include <algorithm>
#include <cstring>
#include <new>

#include "egdb/db_catalogue.h"
#include "egdb/wld_handle.h"
#include "egdb/wld_driver.h"
#include "egdb/wld_verify.h"

namespace {

WldDriver &state(EgdbDriver *h) { return *static_cast<WldDriver *>(h->state); }

int op_lookup(EgdbDriver *h, const Position &p, int side, int conditional) {
    return wld_lookup(state(h), p, side, conditional != 0);
}

void op_reset_stats(EgdbDriver *h) {
    for (auto &s : state(h).stats) s.store(0, std::memory_order_relaxed);
}

EgdbStats op_get_stats(EgdbDriver *h) {
    EgdbStats out{};
    WldDriver &d = state(h);
    for (int i = 0; i < EGDB_STAT_COUNT - 1; ++i) out.values[i] = d.stats[i].load(std::memory_order_relaxed);
    // The seventh word: the value-map kind's average chain length, as the bits of a float.
    if (d.kind == EGDB_WLD_VMAP) {
        SpinLockGuard lock(cache_lock(d.kind));
        const float average = block_hash_average_chain(d.block_hash);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &average, sizeof bits);
        out.values[EGDB_STAT_COUNT - 1] = bits;
    }
    return out;
}

int op_verify(EgdbDriver *h, EgdbMessageFunction output, std::atomic<int> *abort, const char *messages[4]) {
    return wld_verify(state(h), output, abort, messages);
}

int op_close(EgdbDriver *h) {
    WldDriver *d = static_cast<WldDriver *>(h->state);
    if (d) driver_close(*d);
    delete d;
    delete h;
    return 0;
}

int op_get_pieces(EgdbDriver *h, int *max_pieces, int *max_pieces_one_side) {
    int pieces = 0, one_side = 0;
    for (const DbFile &f : state(h).files) {
        if (!f.present) continue;
        pieces = std::max(pieces, f.pieces);
        one_side = std::max(one_side, f.stronger);
    }
    if (max_pieces) *max_pieces = pieces;
    if (max_pieces_one_side) *max_pieces_one_side = one_side;
    return 0;
}

int op_get_kind(EgdbDriver *h) { return state(h).kind; }

}  // namespace

EgdbDriver *open_wld_driver(int kind, const WldCodes &codes, int pieces, int cache_mb, const std::string &directory,
                            EgdbMessageFunction message) {
    EgdbDriver *h = new (std::nothrow) EgdbDriver{op_lookup, op_reset_stats, op_get_stats, op_verify,
                                                  op_close,  op_get_pieces,  op_get_kind,  nullptr};
    WldDriver *d = h ? new (std::nothrow) WldDriver : nullptr;
    if (!d) {
        if (message) message("Cannot allocate memory for driver handle.\n");
        delete h;
        return nullptr;
    }
    h->state = d;
    if (driver_open(*d, kind, codes, pieces, cache_mb, directory, message) != 0) {
        op_close(h);
        return nullptr;
    }
    return h;
}

