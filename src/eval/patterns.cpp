/*
 * Chooses the view for a pattern index and checks the region tables by a round trip. The check
 * decodes sample indices into men, encodes them as Black, then encodes the rotated, colour-swapped
 * men as White, and expects the same index both times.
 */
#include "eval/patterns.h"

#include <cstdio>

#include "eval/weights.h"

int pattern_index(int side, int region, Bitboard black_men, Bitboard white_men) {
    if (side == BLACK) return black_pattern_index(region, black_men, white_men);
    return white_pattern_index(region, white_men, black_men);
}

namespace {

// Bit b moves to 53 - b, so region 0's bits 0 and 28 land on 53 and 25; 25 is the shift White's
// region 0 uses.
Bitboard rotate_half_turn(Bitboard b) {
    Bitboard r = 0;
    for (; b; b &= b - 1) r |= 1ULL << (53 - std::countr_zero(b));
    return r;
}

// The men of a region read from `index` + 265,720 in base 3, most significant
// digit first: 0 a white man, 1 empty, 2 a black man.
void decode_index(int region, int index, Bitboard &black_men, Bitboard &white_men) {
    black_men = white_men = 0;
    int rest = index + PATTERN_CENTRE;
    // Runs backwards because the remainder yields the lowest digit first, and that belongs to
    // square 11. Index 1 gives digit 2 there and 1 elsewhere: a single black man.
    for (int k = REGION_SQUARES - 1; k >= 0; --k) {
        const int digit = rest % 3;
        rest /= 3;
        const Bitboard bit = 1ULL << (pattern_detail::REGION0_BITS[k] + region);
        if (digit == 0) white_men |= bit;
        if (digit == 2) black_men |= bit;
    }
}

}  // namespace

bool region_tables_self_check() {
    // 531,441 / 100 gives a step of 5,314, hence 101 indices per region.
    const int step = PATTERN_PAIRS / 100;
    for (int region = 0; region < PATTERN_REGIONS; ++region) {
        for (int index = -PATTERN_CENTRE; index <= PATTERN_CENTRE; index += step) {
            Bitboard black_men, white_men;
            decode_index(region, index, black_men, white_men);
            const int again = pattern_index(BLACK, region, black_men, white_men);
            if (again != index) {
                std::printf("Error: symmetric index %d, symmetric return index %d\n", index, again);
                return false;
            }
            // Rotated half a turn with the colours exchanged, White sees the same.
            const int mirrored =
                pattern_index(WHITE, region, rotate_half_turn(white_men), rotate_half_turn(black_men));
            if (mirrored != index) {
                std::printf("symmetric Mirror error: index %d, return index %d\n", index, mirrored);
                return false;
            }
        }
    }
    return true;
}
