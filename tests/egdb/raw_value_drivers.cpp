#include "raw_value_drivers.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "board/movegen.h"
#include "egdb/lookup_key.h"
#include "egdb/position_index.h"
#include "egdbsolve/slice_store.h"

namespace {

struct RawState {
    int kind = EGDB_WLD_IDX1;
    int max_pieces = 4;
    SliceStore store;
    EgdbStats stats{};
};

RawState &state_of(EgdbDriver *h) { return *static_cast<RawState *>(h->state); }

// Loads the slices of the position's material when first needed.
ValueCode value_of(RawState &s, const Position &p, int side) {
    LookupKey key;
    const LookupStatus status = prepare_lookup(p, side, s.max_pieces, WLD_SUBSLICE_SIZE, key);
    if (status == LOOKUP_NO_PIECES) return loss_in(0);
    if (status != LOOKUP_IN_RANGE) return VALUE_UNKNOWN;
    if (!s.store.present[key.slice]) {
        std::string error;
        if (!load_material(s.store, key.normal.material, error)) throw std::runtime_error(error);
    }
    return s.store.values[key.slice][key.index];
}

int no_pieces_value(int kind, bool side_to_move_empty) {
    if (kind == EGDB_DTW) return 0;
    if (kind == EGDB_MTC) return 1;
    return side_to_move_empty ? WLD_LOSS : WLD_WIN;
}

int lookup(EgdbDriver *h, const Position &p, int side, int) {
    RawState &s = state_of(h);
    ++s.stats.values[3];
    if (colour_set(p, side) == 0 || colour_set(p, side ^ 1) == 0)
        return no_pieces_value(s.kind, colour_set(p, side) == 0);
    const ValueCode v = value_of(s, p, side);
    if (v == VALUE_UNKNOWN) return s.kind == EGDB_MTC ? 1 : WLD_NOT_IN_DATABASE;
    ++s.stats.values[4];
    const bool capture = has_capture(p, side);
    switch (s.kind) {
    case EGDB_DTW:
        if (capture || is_draw(v)) return 0;
        return is_win(v) ? (distance(v) - 1) / 2 : distance(v) / 2;
    case EGDB_MTC:
        if (is_draw(v)) return 1;
        return (distance(v) + 1) / 2 * 2;
    default:
        if (capture) return WLD_UNKNOWN;
        return is_draw(v) ? WLD_DRAW : is_win(v) ? WLD_WIN : WLD_LOSS;
    }
}

void reset_stats(EgdbDriver *h) { state_of(h).stats = EgdbStats{}; }
EgdbStats get_stats(EgdbDriver *h) { return state_of(h).stats; }
int verify(EgdbDriver *, EgdbMessageFunction, std::atomic<int> *, const char *[4]) { return 0; }

int close(EgdbDriver *h) {
    delete &state_of(h);
    delete h;
    return 0;
}

int get_pieces(EgdbDriver *h, int *max_pieces, int *max_one_side) {
    const RawState &s = state_of(h);
    *max_pieces = s.max_pieces;
    *max_one_side = std::min(s.max_pieces - 1, 5);
    return 0;
}

int get_kind(EgdbDriver *h) { return state_of(h).kind; }

}  // namespace

EgdbDriver *open_raw_value_driver(int kind, const std::string &folder, int max_pieces) {
    auto state = std::make_unique<RawState>();
    state->kind = kind;
    state->max_pieces = max_pieces;
    state->store.folder = folder;
    auto *h = new EgdbDriver{lookup, reset_stats, get_stats, verify, close, get_pieces, get_kind, state.release()};
    return h;
}

ValueCode raw_value(EgdbDriver *handle, const Position &p, int side) { return value_of(state_of(handle), p, side); }
