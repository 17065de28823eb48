#include "egdb/reverse_colours.h"

namespace {

// Bit b of the 54-bit layout moves to bit 53 - b.
Bitboard rotate(Bitboard b) {
    b = ((b >> 1) & 0x5555555555555555ULL) | ((b & 0x5555555555555555ULL) << 1);
    b = ((b >> 2) & 0x3333333333333333ULL) | ((b & 0x3333333333333333ULL) << 2);
    b = ((b >> 4) & 0x0F0F0F0F0F0F0F0FULL) | ((b & 0x0F0F0F0F0F0F0F0FULL) << 4);
    return __builtin_bswap64(b) >> 10;
}

}  // namespace

Position reverse_colours(const Position &p) {
    Position r;
    r.black = rotate(p.white);
    r.white = rotate(p.black);
    r.kings = rotate(p.kings);
    return r;
}
