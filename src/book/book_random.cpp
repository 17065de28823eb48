/*
 * Hands out 32-bit numbers from a block of 624 state words. A draw renews the whole block once the
 * index has run off its end, then scrambles one word on its way out. Seeding only fills the block
 * and leaves the index at its end, so the first draw afterwards does the renewal.
 */
#include "book/book_random.h"

namespace {

constexpr int M = 397;
constexpr std::uint32_t MATRIX_A = 0x9908b0dfU;
constexpr std::uint32_t UPPER_MASK = 0x80000000U;
constexpr std::uint32_t LOWER_MASK = 0x7fffffffU;

std::uint32_t twist(std::uint32_t upper, std::uint32_t lower, std::uint32_t far) {
    const std::uint32_t y = (upper & UPPER_MASK) | (lower & LOWER_MASK);
    return far ^ (y >> 1) ^ ((y & 1U) ? MATRIX_A : 0U);
}

void regenerate(BookRandom &r) {
    constexpr int N = BookRandom::N;
    auto &mt = r.mt;
    int k = 0;
    for (; k < N - M; ++k) mt[k] = twist(mt[k], mt[k + 1], mt[k + M]);
    // From k = 227 on, k + M would pass the end, so the index wraps to words already renewed in
    // this pass: k = 227 reads mt[0].
    for (; k < N - 1; ++k) mt[k] = twist(mt[k], mt[k + 1], mt[k + M - N]);
    mt[N - 1] = twist(mt[N - 1], mt[0], mt[M - 1]);
    r.index = 0;
}

}  // namespace

void book_random_seed(BookRandom &r, std::uint32_t seed) {
    for (std::uint32_t &word : r.mt) {
        word = seed & 0xffff0000U;
        seed = 69069U * seed + 1U;
        word |= (seed & 0xffff0000U) >> 16;
        seed = 69069U * seed + 1U;
    }
    r.index = BookRandom::N;
}

std::uint32_t book_random_next(BookRandom &r) {
    if (r.index >= BookRandom::N) {
        // Must come before the renewal, because an all-zero state would stay zero forever.
        if (r.index == BookRandom::N + 1) book_random_seed(r, 4357U);
        regenerate(r);
    }
    std::uint32_t y = r.mt[r.index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680U;
    y ^= (y << 15) & 0xefc60000U;
    y ^= y >> 18;
    return y;
}
