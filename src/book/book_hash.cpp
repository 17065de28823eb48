/*
 * Hashes a position to the 32-bit number from which book_find derives its first slot. The three
 * bitboards are laid out as 24 bytes and folded into three running words, twelve bytes at a time.
 * Any change to the byte order, constants or shifts would send lookups to other slots than those
 * used in existing book files.
 */
#include "book/book_hash.h"

namespace {

// Each line uses results of the one before, so the order is fixed; unsigned wraparound is
// intended.
void mix(std::uint32_t &a, std::uint32_t &b, std::uint32_t &c) {
    a -= b; a -= c; a ^= (c >> 13);
    b -= c; b -= a; b ^= (a << 8);
    c -= a; c -= b; c ^= (b >> 13);
    a -= b; a -= c; a ^= (c >> 12);
    b -= c; b -= a; b ^= (a << 16);
    c -= a; c -= b; c ^= (b >> 5);
    a -= b; a -= c; a ^= (c >> 3);
    b -= c; b -= a; b ^= (a << 10);
    c -= a; c -= b; c ^= (b >> 15);
}

std::uint32_t word_at(const std::uint8_t *k) {
    return k[0] | (std::uint32_t{k[1]} << 8) | (std::uint32_t{k[2]} << 16) | (std::uint32_t{k[3]} << 24);
}

// Writing by shifts gives the same key bytes on hosts of either byte order.
void put_word(std::uint8_t *out, std::uint32_t w) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(w >> (8 * i));
}

}  // namespace

std::uint32_t lookup2_hash(const std::uint8_t *k, std::size_t length, std::uint32_t initval) {
    std::uint32_t a = 0x9e3779b9U, b = 0x9e3779b9U, c = initval;
    std::size_t len = length;
    while (len >= 12) {
        a += word_at(k);
        b += word_at(k + 4);
        c += word_at(k + 8);
        mix(a, b, c);
        k += 12;
        len -= 12;
    }
    // Adds the full length, not the remainder: a 24-byte key leaves len 0 but still adds 24 here.
    c += static_cast<std::uint32_t>(length);
    switch (len) {  // the first byte of c is reserved for the length
    case 11: c += std::uint32_t{k[10]} << 24; [[fallthrough]];
    case 10: c += std::uint32_t{k[9]} << 16; [[fallthrough]];
    case 9: c += std::uint32_t{k[8]} << 8; [[fallthrough]];
    case 8: b += std::uint32_t{k[7]} << 24; [[fallthrough]];
    case 7: b += std::uint32_t{k[6]} << 16; [[fallthrough]];
    case 6: b += std::uint32_t{k[5]} << 8; [[fallthrough]];
    case 5: b += k[4]; [[fallthrough]];
    case 4: a += std::uint32_t{k[3]} << 24; [[fallthrough]];
    case 3: a += std::uint32_t{k[2]} << 16; [[fallthrough]];
    case 2: a += std::uint32_t{k[1]} << 8; [[fallthrough]];
    case 1: a += k[0]; break;
    default: break;
    }
    mix(a, b, c);
    return c;
}

std::uint32_t book_position_hash(const Position &p, int side) {
    std::uint8_t key[24];
    const Bitboard words[3] = {p.black, p.white, p.kings};
    for (int i = 0; i < 3; ++i) {
        put_word(key + 8 * i, static_cast<std::uint32_t>(words[i]));
        put_word(key + 8 * i + 4, static_cast<std::uint32_t>(words[i] >> 32));
    }
    // The side seeds c, so the same pieces with the other side to move are hashed separately.
    return lookup2_hash(key, sizeof key, static_cast<std::uint32_t>(side));
}
