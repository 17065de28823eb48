#pragma once
// The shape of the network evaluation. Inputs: for each of the two colours'
// points of view, its own men, own kings, the other side's men and the
// other side's kings on each of the 50 squares (200 sparse inputs). Each
// view has an accumulator of W int16 sums (the first layer); clipped to
// 0..127 and put side to move first, the two views feed a hidden layer of H
// units of 2W int8 weights, then one int16 output weight each. The hidden
// and output layers come in NETWORK_BUCKETS sets, chosen by the number of
// pieces on the board. W and H are a network's own, read from its file,
// from a small set of sizes for which the vector code is laid out.

#include <cstdint>

inline constexpr int NETWORK_FEATURES = 4 * 50;  // per point of view
inline constexpr int NETWORK_BUCKETS = 4;        // head sets, by pieces on the board
inline constexpr int NETWORK_MAX_WIDTH = 256;    // accumulator sums per point of view, at most
inline constexpr int NETWORK_MAX_HIDDEN = 32;    // hidden layer units, at most

// The sizes a network may have: W sums per point of view, H hidden units.
struct NetworkSize {
    int width = NETWORK_MAX_WIDTH;
    int hidden = NETWORK_MAX_HIDDEN;
    int head_inputs() const { return 2 * width; }
    bool operator==(const NetworkSize &) const = default;
};

// The first network's sizes, the only ones of version 1 files.
inline constexpr NetworkSize NETWORK_FIRST_SIZE{256, 32};

// W in {32, 64, 128, 256} and H in {8, 16, 32}.
constexpr bool network_size_allowed(NetworkSize s) {
    const bool width = s.width == 32 || s.width == 64 || s.width == 128 || s.width == 256;
    return width && (s.hidden == 8 || s.hidden == 16 || s.hidden == 32);
}

inline constexpr int NETWORK_CLIP = 127;         // clipped ReLU ceiling of both layers
inline constexpr int NETWORK_HIDDEN_SHIFT = 6;   // hidden sums are divided by 64 before the clip
inline constexpr int NETWORK_OUTPUT_DIVISOR = 256;  // output sum per evaluation unit
inline constexpr int NETWORK_SCORE_LIMIT = 2500;    // |score| at most, clear of database and game results

// The head set for `pieces` (1..40) on the board: 1-10, 11-20, 21-30, 31-40.
constexpr int network_bucket(int pieces) {
    const int b = (pieces - 1) / 10;
    return b < 0 ? 0 : (b >= NETWORK_BUCKETS ? NETWORK_BUCKETS - 1 : b);
}
