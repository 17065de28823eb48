#pragma once
// What the board window marks besides the pieces: the squares of the move
// that led to the position on display (for a capture every landing square),
// the piece the clicks chose and the squares it may go to, and the pieces
// that must capture after a click on a piece that may not move.

#include <cstdint>
#include <vector>

#include "board/position.h"
#include "game/click_list.h"

struct Controller;

using SquareSet = std::uint64_t;  // bit i: square index i (0..49)

inline bool has_square(SquareSet set, int index) { return index >= 0 && index < 50 && ((set >> index) & 1u); }

struct BoardMarks {
    SquareSet last_move = 0;
    std::vector<int> last_move_path;  // origin, landing squares in jump order, destination
    int selected = -1;  // square index, -1 for none
    SquareSet destinations = 0;
    SquareSet must_capture = 0;
};

// Origin, landing squares and destination of the legal move of `side` from
// `before` to `after`, in the order the piece visits them; empty when no
// legal move leads there.
std::vector<int> move_path(const Position &before, int side, const Position &after);
// The same squares as a set.
SquareSet move_path_squares(const Position &before, int side, const Position &after);
// The chosen piece and its destinations, and the refused click's capturers,
// for the clicks on position `p` with `side` to move.
BoardMarks click_marks(const Position &p, int side, const ClickList &clicks);
// All marks of the controller's board: the clicks' and the move that led to
// the history entry on display.
BoardMarks board_marks(const Controller &c);
