#pragma once
// Deterministic numbers for game set-up: the same seed and game number give
// the same opening and the same random plies on every machine.

#include <cstdint>

inline std::uint64_t splitmix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

struct GameRandom {
    std::uint64_t state;
    GameRandom(std::uint64_t seed, std::uint64_t game) : state(splitmix64(seed) ^ splitmix64(game + 0x5EED)) {}
    // 0..n-1 (n > 0).
    int below(int n) {
        state = splitmix64(state);
        return static_cast<int>(state % static_cast<std::uint64_t>(n));
    }
};
