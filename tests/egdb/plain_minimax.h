#pragma once
// A plain search to the end of the game over the move generator, kept apart
// from the solver: it knows nothing of indexes, slices or retrograde steps.
// It finds the exact distance of every position decided within a bound.

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <unordered_map>

#include "board/movegen.h"

// Plies to the end with best play: positive when the side to move wins,
// negative (or zero: no move) when it loses. NOT_WITHIN when the game is not
// decided within the bound (a draw, or a longer result).
inline constexpr int NOT_WITHIN = 1000;

class PlainMinimax {
  public:
    // Deepens one ply at a time, so a short result is found without
    // searching every other line to the full bound.
    int result(const Position &p, int side, int bound) {
        for (int b = 0; b < bound; ++b)
            if (const int r = search(p, side, b); r != NOT_WITHIN) return r;
        return search(p, side, bound);
    }

  private:
    int search(const Position &p, int side, int bound) {
        MoveList list;
        generate_moves(p, side, list);
        if (list.count == 0) return 0;
        if (bound == 0) return NOT_WITHIN;
        const Key key{p, side};
        if (auto it = memo_.find(key); it != memo_.end()) {
            // A result found is the exact distance; "not within" holds for smaller bounds.
            const Seen seen = it->second;
            if (seen.value != NOT_WITHIN) return std::abs(seen.value) <= bound ? seen.value : NOT_WITHIN;
            if (seen.bound >= bound) return NOT_WITHIN;
        }
        int fastest_win = NOT_WITHIN, longest_loss = 0;
        bool all_lost = true;
        for (int i = 0; i < list.count; ++i) {
            const int r = search(list.moves[i], side ^ 1, bound - 1);
            if (r == NOT_WITHIN || r > 0) {
                if (r == NOT_WITHIN) all_lost = false;
                else longest_loss = std::max(longest_loss, r + 1);
                continue;
            }
            all_lost = false;
            fastest_win = std::min(fastest_win, -r + 1);
        }
        int value = NOT_WITHIN;
        if (fastest_win != NOT_WITHIN) value = fastest_win;
        else if (all_lost) value = -longest_loss;
        memo_[key] = Seen{value, bound};
        return value;
    }

    struct Key {
        Position p;
        int side;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key &k) const {
            std::uint64_t h = k.p.black * 0x9E3779B97F4A7C15ULL ^ k.p.white * 0xC2B2AE3D27D4EB4FULL ^
                              k.p.kings * 0x165667B19E3779F9ULL;
            return h ^ static_cast<std::uint64_t>(k.side);
        }
    };
    struct Seen {
        int value;
        int bound;
    };
    std::unordered_map<Key, Seen, KeyHash> memo_;
};
