/*
 * Turns an array of value codes into bit marks, comparing eight bytes at a time where 64 positions
 * remain and one by one in the last, shorter word. Calls on separate word ranges write separate
 * words, so threads can share one marks array.
 */
#include "egdbsolve/code_marks.h"

#include <cstring>

namespace {

constexpr std::uint64_t ONES = 0x0101010101010101ULL;
constexpr std::uint64_t LOW7 = 0x7f7f7f7f7f7f7f7fULL;

// Bit k set when byte k of `eight` equals `code`.
inline std::uint64_t match_bits(std::uint64_t eight, ValueCode code) {
    const std::uint64_t t = eight ^ (ONES * code);
    // Equal bytes of t are 0. Adding 0x7f sets a byte's high bit when its low seven bits are not
    // all 0, and gives at most 0xfe, so nothing carries into the next byte.
    const std::uint64_t zero = ~(((t & LOW7) + LOW7) | t | LOW7);  // 0x80 in each byte that was equal
    // Byte k's flag, at bit 8k, is multiplied up to bit 56 + k: byte 3 goes from 24 to 59, then
    // down to 3.
    return ((zero >> 7) * 0x0102040810204080ULL) >> 56;              // those high bits gathered
}

std::uint64_t full_word(const ValueCode *v, ValueCode code) {
    std::uint64_t word = 0;
    for (int k = 0; k < 8; ++k) {
        std::uint64_t eight;
        std::memcpy(&eight, v + 8 * k, 8);
        word |= match_bits(eight, code) << (8 * k);
    }
    return word;
}

std::uint64_t partial_word(const ValueCode *v, std::uint64_t n, ValueCode code) {
    std::uint64_t word = 0;
    for (std::uint64_t k = 0; k < n; ++k)
        if (v[k] == code) word |= 1ULL << k;
    return word;
}

}  // namespace

std::uint64_t mark_code(const ValueCode *values, std::uint64_t count, ValueCode code, std::uint64_t first_word,
                        std::uint64_t end_word, std::uint64_t *marks) {
    std::uint64_t marked = 0;
    for (std::uint64_t w = first_word; w < end_word; ++w) {
        const std::uint64_t begin = w << 6;
        std::uint64_t word = 0;
        if (begin + 64 <= count) word = full_word(values + begin, code);
        else if (begin < count) word = partial_word(values + begin, count - begin, code);
        marks[w] = word;
        marked += static_cast<std::uint64_t>(std::popcount(word));
    }
    return marked;
}
