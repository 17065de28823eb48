/*
 * Answers database lookups from the solver's stored values, translated into the symbols of the
 * chosen database kind. A lookup first settles positions where a side has no pieces, then fetches
 * the value through value_of, which loads slices into the store on demand, and finally converts
 * it. raw_value takes the same path to the store but skips the conversion and the counters.
 */
#include "raw_value_drivers.h"

#include <algorithm>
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

// Loads the slices of the position's material when first needed.
ValueCode value_of(RawState &s, const Position &p, int side) {
    LookupKey key;
    const LookupStatus status = prepare_lookup(p, side, s.max_pieces, WLD_SUBSLICE_SIZE, key);
    if (status == LOOKUP_NO_PIECES) return loss_in(0);
    if (status != LOOKUP_IN_RANGE) return VALUE_UNKNOWN;
    // A failed load throws instead of returning VALUE_UNKNOWN, so it cannot pass for a position
    // out of range.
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

int raw_lookup(RawState &s, const Position &p, int side) {
    ++s.stats.values[3];
    if (colour_set(p, side) == 0 || colour_set(p, side ^ 1) == 0)
        return no_pieces_value(s.kind, colour_set(p, side) == 0);
    const ValueCode v = value_of(s, p, side);
    if (v == VALUE_UNKNOWN) return s.kind == EGDB_MTC ? 1 : WLD_NOT_IN_DATABASE;
    // Counts only lookups that found a solver value, while values[3] above counts every call.
    ++s.stats.values[4];
    const bool capture = has_capture(p, side);
    switch (s.kind) {
    case EGDB_DTW:
        if (capture || is_draw(v)) return 0;
        // A win in 5 plies gives 2 and a loss in 6 gives 3.
        return is_win(v) ? (distance(v) - 1) / 2 : distance(v) / 2;
    case EGDB_MTC:
        if (is_draw(v)) return 1;
        // Distances 5 and 6 both give 6, and 0 stays 0. Captures make no difference here.
        return (distance(v) + 1) / 2 * 2;
    default:
        if (capture) return WLD_UNKNOWN;
        return is_draw(v) ? WLD_DRAW : is_win(v) ? WLD_WIN : WLD_LOSS;
    }
}

class RawValueDriver final : public EgdbDriver {
public:
    int lookup(const Position &p, int side, int) override { return raw_lookup(state, p, side); }
    void reset_stats() override { state.stats = EgdbStats{}; }
    EgdbStats get_stats() override { return state.stats; }
    int get_pieces(int *max_pieces, int *max_one_side) override {
        *max_pieces = state.max_pieces;
        *max_one_side = std::min(state.max_pieces - 1, 5);
        return 0;
    }
    int get_kind() override { return state.kind; }
    RawState state;
};

}  // namespace

EgdbDriver *open_raw_value_driver(int kind, const std::string &folder, int max_pieces) {
    auto *h = new RawValueDriver;
    h->state.kind = kind;
    h->state.max_pieces = max_pieces;
    h->state.store.folder = folder;
    return h;
}

// The cast is unchecked, so the handle must come from open_raw_value_driver.
ValueCode raw_value(EgdbDriver *handle, const Position &p, int side) {
    return value_of(static_cast<RawValueDriver *>(handle)->state, p, side);
}
