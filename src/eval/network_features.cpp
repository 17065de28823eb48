/*
 * Splits a position into four bitboards by colour and kind and turns their squares into input
 * numbers. A full listing takes every set as it is, while a change listing takes the set
 * differences of two positions. Output lists are restarted, not extended.
 */
#include "eval/network_features.h"

namespace {

// Appends the inputs of the pieces in `set` (all of `colour`, kings or men).
void append_set(Bitboard set, int view, int colour, bool king, FeatureList &out) {
    while (set) {
        const int bit = lowest_bit(set);
        // Clears the lowest set bit, so the loop runs once per piece.
        set &= set - 1;
        out.index[out.count++] = static_cast<std::uint16_t>(network_feature(view, colour, king, BIT_TO_SQUARE[bit]));
    }
}

struct PieceSets {
    Bitboard set[2][2];  // [colour][king]
};

PieceSets piece_sets(const Position &p) {
    PieceSets s;
    s.set[BLACK][0] = p.black & ~p.kings;
    s.set[BLACK][1] = p.black & p.kings;
    s.set[WHITE][0] = p.white & ~p.kings;
    s.set[WHITE][1] = p.white & p.kings;
    return s;
}

}  // namespace

void active_features(const Position &p, int view, FeatureList &out) {
    const PieceSets s = piece_sets(p);
    out.count = 0;
    for (int colour : {BLACK, WHITE})
        for (int king : {0, 1}) append_set(s.set[colour][king], view, colour, king != 0, out);
}

void changed_features(const Position &before, const Position &after, int view, FeatureList &added, FeatureList &removed) {
    const PieceSets b = piece_sets(before), a = piece_sets(after);
    added.count = 0;
    removed.count = 0;
    for (int colour : {BLACK, WHITE}) {
        for (int king : {0, 1}) {
            // Comparing men and kings separately makes a promotion one removed man input and one
            // added king input; a captured piece appears only in `removed`.
            append_set(a.set[colour][king] & ~b.set[colour][king], view, colour, king != 0, added);
            append_set(b.set[colour][king] & ~a.set[colour][king], view, colour, king != 0, removed);
        }
    }
}
