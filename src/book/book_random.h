#pragma once
// The book's random numbers: the MT19937 Mersenne Twister with the classic
// 69069 seeding. A generator that was never seeded seeds itself with 4357.

#include <array>
#include <cstdint>

struct BookRandom {
    static constexpr int N = 624;
    std::array<std::uint32_t, N> mt{};
    int index = N + 1;  // N + 1: never seeded
};

void book_random_seed(BookRandom &r, std::uint32_t seed);
std::uint32_t book_random_next(BookRandom &r);
