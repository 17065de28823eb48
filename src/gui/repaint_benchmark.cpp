/*
 * Measures how long the board takes to paint with its marks showing. It first plays a move and
 * chooses a piece where the position allows it, then times the drawing of a full set of square
 * pictures, and last paints the board again and again into an image in memory. Neither the screen
 * nor the event loop enters the measured time.
 */
#include "gui/repaint_benchmark.h"

#include <bit>
#include <chrono>
#include <cstdio>

#include <QImage>
#include <QPainter>

#include "board/move_text.h"
#include "board/movegen.h"
#include "game/board_clicks.h"
#include "game/board_marks.h"
#include "game/commands.h"
#include "gui/desktop.h"
#include "gui/square_images.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Plays the first legal move with two players and clicks the first piece
// of the side to move that has two moves: the last move is tinted, a piece
// is chosen and its destinations shown.
void mark_the_board(Controller &c) {
    run_command(c, CMD_TWO_PLAYERS);
    MoveList list;
    if (generate_moves(c.current_position, c.side_to_move, list) > 0) play_user_move(c, list.moves[0]);
    MoveDescriptions desc;
    // The position and side are read from the controller again, because the move just played
    // changes them.
    if (generate_moves_described(c.current_position, c.side_to_move, list, desc) == 0) return;
    // Origins met so far in the move list. With origins A, B, B the third entry finds B already
    // seen and B is clicked. When no origin comes twice, no piece is chosen.
    Bitboard seen = 0;
    for (int k = 0; k < list.count; ++k) {
        const Bitboard origin = listed_move_squares(k, c.side_to_move, c.current_position, list, &desc).origin;
        if (!(seen & origin)) {
            seen |= origin;
            continue;
        }
        for (int i = 0; i < 50; ++i)
            if (origin & SQUARE_MASK[i]) board_left_click(c, i);
        return;
    }
}

}  // namespace

void bench_repaint(Desktop &d, int repaints) {
    BoardWindow &board = d.window().board();
    mark_the_board(d.controller());
    const BoardMarks &marks = board.picture().marks;
    const int s = board.square_size();
    auto start = std::chrono::steady_clock::now();
    // A new set has size 0, so prepare() really draws; a set already at this size would return at
    // once.
    SquareImages images;
    images.prepare(s);
    const double prepare = seconds_since(start);
    QImage target(10 * s, 10 * s, QImage::Format_ARGB32_Premultiplied);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < repaints; ++i) {
        // A new painter for each round, so its set-up is part of the time of a repaint.
        QPainter p(&target);
        board.paint_into(p);
    }
    const double total = seconds_since(start);
    // Seconds become milliseconds: 0.5 s for 100 repaints prints 5 ms each. A count of 0 prints 0
    // instead of dividing by it.
    std::printf("square size %d: pictures prepared in %.3f ms; %d repaints with %d squares tinted, %d destinations "
                "and %s, %.3f ms each\n",
                s, prepare * 1e3, repaints, std::popcount(marks.last_move), std::popcount(marks.destinations),
                marks.selected >= 0 ? "a chosen piece" : "no chosen piece", repaints > 0 ? total * 1e3 / repaints : 0.0);
}
