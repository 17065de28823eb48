#pragma once
// One bit a position: which positions of a value array hold a given value
// code. Word w of the marks covers the positions 64w to 64w + 63; indices
// are 64-bit throughout, so arrays of more than 2^32 positions work alike.

#include <bit>
#include <cstdint>

#include "egdbsolve/value_code.h"

inline std::uint64_t mark_words(std::uint64_t positions) { return (positions + 63) / 64; }

// Sets the words [first_word, end_word) of `marks` for the `count` values
// (positions past the end are never marked) and returns how many are set.
std::uint64_t mark_code(const ValueCode *values, std::uint64_t count, ValueCode code, std::uint64_t first_word,
                        std::uint64_t end_word, std::uint64_t *marks);

// Calls visit(index) for every marked position of the words [first_word, end_word), in rising order.
template <class Visit>
void for_each_marked(const std::uint64_t *marks, std::uint64_t first_word, std::uint64_t end_word, Visit &&visit) {
    for (std::uint64_t w = first_word; w < end_word; ++w)
        for (std::uint64_t bits = marks[w]; bits; bits &= bits - 1)
            visit((w << 6) | static_cast<std::uint64_t>(std::countr_zero(bits)));
}
