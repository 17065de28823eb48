// Reads any bytes as a FEN text; on a legal position, runs both generators
// and the move texts and checks that they agree.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/move_text.h"

// Input that fails to read or gives an illegal position ends the run early, so each check below
// may assume a legal position.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    Position p;
    int side = WHITE;
    if (fen_to_position(text.c_str(), p, side) != 0) return 0;
    if (!is_legal_position(p)) return 0;
    Position back;
    int back_side = -1;
    // The side starts at -1, so a reader that left it unset would not match by luck.
    if (fen_to_position(position_to_fen(p, side), back, back_side) != 0 || !(back == p) || back_side != side) std::abort();

    // The colour not on move is tried too, which doubles the positions tested.
    for (int colour : {side, side ^ 1}) {
        MoveList fast, described;
        MoveDescriptions desc;
        generate_moves(p, colour, fast);
        generate_moves_described(p, colour, described, desc);
        // Equal counts come first because the loop below indexes both lists up to fast.count; the
        // two generators must also agree on order.
        if (fast.count != described.count) std::abort();
        MoveList caps;
        if (has_capture(p, colour) != (generate_captures(p, colour, caps) > 0)) std::abort();
        if (count_moves(p, colour) != fast.count) std::abort();
        for (int i = 0; i < fast.count; ++i) {
            if (!(fast.moves[i] == described.moves[i])) std::abort();
            char full[96], brief[32];
            if (move_notation(p, fast.moves[i], colour, full) <= 0) std::abort();
            move_text(p, fast.moves[i], brief);
            // The answers are dropped: these calls run only to expose a crash. Square 50 uses mask
            // 49.
            for (int sq = 1; sq <= 50; ++sq) {
                captured_in_move(desc, i, colour, SQUARE_MASK[sq - 1]);
                move_has_landing_square(desc, i, colour, sq);
            }
        }
    }
    return 0;
}
