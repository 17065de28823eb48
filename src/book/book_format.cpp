/*
 * Packs and unpacks the pieces of the book file: info words, the nibble substitution and
 * little-endian words. Bit 0 of an info word picks one of two layouts, so encoder and decoder must
 * change together. The substitution works byte by byte and leaves lengths and offsets unchanged.
 */
#include "book/book_format.h"

#include <algorithm>

namespace {

// The nibble permutation used in both directions: encode through NIBBLE_OUT,
// decode through its inverse.
constexpr std::uint8_t NIBBLE_OUT[16] = {0x9, 0x4, 0xe, 0x1, 0xb, 0x6, 0x0, 0xd, 0x3, 0xf, 0x8, 0x2, 0xc, 0x7, 0x5, 0xa};

// The inverse is complete only while NIBBLE_OUT holds each value from 0 to 15 exactly once.
struct NibbleInverse {
    std::uint8_t in[16]{};
    constexpr NibbleInverse() {
        for (int i = 0; i < 16; ++i) in[NIBBLE_OUT[i]] = static_cast<std::uint8_t>(i);
    }
};
constexpr NibbleInverse NIBBLE_IN;

// Clamping comes before masking, since 2048 masked alone would read back as -2048.
std::uint32_t value_field(int value) {
    return static_cast<std::uint32_t>(std::clamp(value, BOOK_MIN_VALUE, BOOK_MAX_VALUE)) & 0xfffU;
}

// Undoes value_field: -5 is stored as 0xffb, which is 4091, and 4091 - 4096 gives -5 again.
int signed_value(std::uint32_t field) {
    const int v = static_cast<int>(field & 0xfffU);
    return v >= 2048 ? v - 4096 : v;
}

}  // namespace

BookInfo decode_book_info(std::uint32_t info) {
    BookInfo b;
    b.has_kings = (info & 1U) != 0;
    b.side = static_cast<int>((info >> 1) & 1U);
    b.best = static_cast<int>((info >> 2) & 0x7fU);
    // With kings, bits 9-19 hold the king set and 20-31 the value; otherwise bits 9-15 hold the
    // second move and 16-27 the value.
    if (b.has_kings) {
        b.king_set = static_cast<int>((info >> 9) & 0x7ffU);
        b.value = signed_value(info >> 20);
    } else {
        b.second = static_cast<int>((info >> 9) & 0x7fU);
        b.value = signed_value(info >> 16);
    }
    return b;
}

std::uint32_t encode_book_info(const BookInfo &b) {
    std::uint32_t info = (b.has_kings ? 1U : 0U) | (static_cast<std::uint32_t>(b.side & 1) << 1) |
                         ((static_cast<std::uint32_t>(b.best) & 0x7fU) << 2);
    if (b.has_kings)
        return info | ((static_cast<std::uint32_t>(b.king_set) & 0x7ffU) << 9) | (value_field(b.value) << 20);
    // Side 1, best 3, second 127 and value -5 give 0x0ffbfe0e.
    return info | ((static_cast<std::uint32_t>(b.second) & 0x7fU) << 9) | (value_field(b.value) << 16);
}

std::uint8_t book_encode_byte(std::uint8_t b) {
    return static_cast<std::uint8_t>((NIBBLE_OUT[b >> 4] << 4) | NIBBLE_OUT[b & 0xf]);
}

std::uint8_t book_decode_byte(std::uint8_t b) {
    return static_cast<std::uint8_t>((NIBBLE_IN.in[b >> 4] << 4) | NIBBLE_IN.in[b & 0xf]);
}

void book_encode(std::string &bytes, std::size_t from) {
    for (std::size_t i = from; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(book_encode_byte(static_cast<std::uint8_t>(bytes[i])));
}

void book_decode(std::string &bytes, std::size_t from) {
    for (std::size_t i = from; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(book_decode_byte(static_cast<std::uint8_t>(bytes[i])));
}

std::uint32_t book_word(const std::string &bytes, std::size_t offset) {
    std::uint32_t w = 0;
    // Four bytes must exist from offset on. The cast stops a negative char from setting the higher
    // bits.
    for (int i = 3; i >= 0; --i) w = (w << 8) | static_cast<std::uint8_t>(bytes[offset + static_cast<std::size_t>(i)]);
    return w;
}

void book_put_word(std::string &bytes, std::uint32_t w) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(w >> (8 * i)));
}
