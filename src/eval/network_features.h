#pragma once
// The network's inputs of a position from one colour's point of view, and
// the inputs that change between two positions. Each view sees its own
// pieces as White sees them: Black's view turns the board half a turn
// (square s becomes 49 - s), so both sides' men start on 31..50 and move
// towards 1..5.

#include <cstdint>

#include "board/position.h"

// Input number 0..NETWORK_FEATURES-1 of a piece of `colour` (a king when
// `king`) on square index `square` (0..49), seen by `view`.
inline int network_feature(int view, int colour, bool king, int square) {
    const int kind = (colour == view ? 0 : 2) + (king ? 1 : 0);
    const int oriented = view == WHITE ? square : 49 - square;
    return kind * 50 + oriented;
}

// At most one input per square is active, so 50 bounds every list.
struct FeatureList {
    int count = 0;
    std::uint16_t index[50];
};

// The active inputs of `p` seen by `view`.
void active_features(const Position &p, int view, FeatureList &out);

// The inputs seen by `view` that `after` has and `before` lacks (added) and
// the reverse (removed): a move, a capture and a promotion alike.
void changed_features(const Position &before, const Position &after, int view, FeatureList &added, FeatureList &removed);
