/*
 * Converts between a position's bitboards and its 50-character text, with square n at character n
 * - 1 in both directions. A king has its bit set twice, in its colour's set and in the shared king
 * set.
 */
#include "dxp/dxp_board.h"

#include "dxp/dxp_message.h"

std::string dxp_board_text(const Position &p) {
    std::string text(DXP_BOARD_LENGTH, 'e');
    for (int n = 1; n <= DXP_BOARD_LENGTH; ++n) {
        const Bitboard bit = square_number_bit(n);
        const bool king = p.kings & bit;
        if (p.white & bit)
            text[n - 1] = king ? 'W' : 'w';
        else if (p.black & bit)
            text[n - 1] = king ? 'Z' : 'z';
    }
    return text;
}

bool dxp_board_position(std::string_view text, Position &position) {
    if (text.size() != std::size_t(DXP_BOARD_LENGTH)) return false;
    // Filled separately, so an invalid character found as late as square 50 leaves the caller's
    // position as it was.
    Position p;
    for (int n = 1; n <= DXP_BOARD_LENGTH; ++n) {
        const Bitboard bit = square_number_bit(n);
        switch (text[n - 1]) {
        case 'e': break;
        case 'w': p.white |= bit; break;
        case 'W': p.white |= bit; p.kings |= bit; break;
        case 'z': p.black |= bit; break;
        case 'Z': p.black |= bit; p.kings |= bit; break;
        default: return false;
        }
    }
    position = p;
    return true;
}
