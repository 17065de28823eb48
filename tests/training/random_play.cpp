/*
 * Walks one game from the start, replacing the position with a generated successor each ply and
 * stopping before drawing from an empty list.
 */
#include "random_play.h"

#include "board/movegen.h"

void random_play(GameRandom &random, int plies, const std::function<void(const Position &, int, int)> &visit) {
    Position p = start_position();
    int side = START_SIDE;
    for (int i = 0; i < plies; ++i) {
        MoveList list;
        if (generate_moves(p, side, list) == 0) return;
        p = list.moves[random.below(list.count)];
        side ^= 1;
        visit(p, side, i);
    }
}
