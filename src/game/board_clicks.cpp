/*
 * Turns clicks on squares into moves or set-up changes. board_left_click adds the square to the
 * controller's click list, match_clicks compares the list with the generated moves, and the move
 * is played once exactly one fits; with several the clicks stay for the next call. A list that
 * fits no move is begun again with the latest square alone.
 */
#include "game/board_clicks.h"

#include "board/move_text.h"
#include "board/movegen.h"

namespace {

// A square fits as an end of the move, a captured piece or a landing square; *end_square tells the
// first kind apart for the scoring in match_clicks.
bool move_fits_square(const Position &before, int side, const MoveList &list, const MoveDescriptions &desc, int i,
                      int square, bool *end_square) {
    const ListedSquares ends = listed_move_squares(i, side, before, list, &desc);
    const Bitboard bit = SQUARE_MASK[square];
    *end_square = (ends.origin & bit) || (ends.destination & bit);
    if (*end_square) return true;
    // The landing test takes squares numbered from 1, so index 0 is passed as 1.
    return captured_in_move(desc, i, side, bit) || move_has_landing_square(desc, i, side, square + 1);
}

// How often `square` is in the list already.
int times_clicked(const ClickList &clicks, int square) {
    int n = 0;
    for (int i = 0; i < clicks.count; ++i) n += clicks.squares[i] == square;
    return n;
}

bool is_destination_of_some_move(const Position &before, int side, const MoveList &list, const MoveDescriptions &desc,
                                 int square) {
    for (int i = 0; i < list.count; ++i)
        if (listed_move_squares(i, side, before, list, &desc).destination & SQUARE_MASK[square]) return true;
    return false;
}

// The board's own way of playing: unlike play_user_move it also takes a move
// while an analysis search runs (commit_user_move restarts that search).
void play_listed_move(Controller &c, const MoveList &list, int index) {
    set_side_to_move(c, c.side_to_move ^ 1);
    commit_user_move(c, list.moves[index]);
}

}  // namespace

bool clicks_fit_move(const Position &before, int side, const MoveList &list, const MoveDescriptions &desc, int index,
                     const ClickList &clicks) {
    bool end_square = false;
    for (int k = 0; k < clicks.count; ++k)
        if (!move_fits_square(before, side, list, desc, index, clicks.squares[k], &end_square)) return false;
    return true;
}

ClickMatch match_clicks(const Position &before, int side, const MoveList &list, const MoveDescriptions &desc,
                        const ClickList &clicks) {
    ClickMatch best;
    int best_score = 0;
    for (int i = 0; i < list.count; ++i) {
        // One point per click on the move's origin or destination. After two clicks, a move from
        // the first square to the second scores 2 and beats one that only passes over the second,
        // which scores 1.
        int score = 0;
        bool candidate = true;
        for (int k = 0; k < clicks.count && candidate; ++k) {
            bool end_square = false;
            candidate = move_fits_square(before, side, list, desc, i, clicks.squares[k], &end_square);
            score += end_square;
        }
        if (!candidate || score < best_score) continue;
        if (score > best_score) {
            best_score = score;
            // A better score restarts the count, so weaker fits no longer stand in the way of a
            // single choice.
            best.fitting = 0;
        }
        ++best.fitting;
        best.chosen = i;
    }
    return best;
}

bool board_takes_clicks(const Controller &c) {
    switch (c.gui_mode) {
    case AUTOPLAY_MODE:
    case DXP_MODE: return false;
    case NORMAL_MODE: return !engine_thinking(c);
    // The remaining modes, such as analysis, take clicks even during a search.
    default: return !is_analysis_run_mode(c.gui_mode);
    }
}

// The cycle is empty, man, king, empty. On the colour's crown row it skips the man, and a piece of
// the other colour is replaced.
void cycle_setup_square(Position &p, int square, int colour) {
    const Bitboard bit = SQUARE_MASK[square];
    Bitboard &own = colour_set(p, colour);
    if (own & bit) {
        if (p.kings & bit) {
            own &= ~bit;
            p.kings &= ~bit;
        } else {
            p.kings |= bit;
        }
        return;
    }
    colour_set(p, colour ^ 1) &= ~bit;
    own |= bit;
    const Bitboard crown_row = colour == BLACK ? BLACK_CROWN_ROW : WHITE_CROWN_ROW;
    if (crown_row & bit) p.kings |= bit;
    else p.kings &= ~bit;
}

void board_left_click(Controller &c, int square) {
    if (!board_takes_clicks(c)) return;
    if (c.gui_mode == SETUP_MODE) {
        if (square < 0) return;
        cycle_setup_square(c.current_position, square, BLACK);
        redraw_board(c);
        return;
    }
    if (square < 0) return;
    MoveList list;
    MoveDescriptions desc;
    generate_moves_described(c.current_position, c.side_to_move, list, desc);
    const Position before = c.current_position;
    c.clicks.refused = -1;
    const int n = times_clicked(c.clicks, square);
    // A square may be clicked twice only if some move ends there, as when a capture returns to its
    // origin.
    if (n > 0 && (n != 1 || !is_destination_of_some_move(before, c.side_to_move, list, desc, square))) return;
    add_click(c.clicks, square);
    ClickMatch m = match_clicks(before, c.side_to_move, list, desc, c.clicks);
    if (m.fitting == 0) {
        clear_clicks(c.clicks);
        add_click(c.clicks, square);
        m = match_clicks(before, c.side_to_move, list, desc, c.clicks);
        if (m.fitting == 0) {
            clear_clicks(c.clicks);
            // Set after clear_clicks, which would reset it; click_marks then shows the pieces that
            // must capture.
            if (colour_set(before, c.side_to_move) & SQUARE_MASK[square]) c.clicks.refused = square;
        }
    }
    if (m.fitting == 1) play_listed_move(c, list, m.chosen);
    redraw_board(c);
}

void board_right_click(Controller &c, int square) {
    if (c.gui_mode != SETUP_MODE || square < 0) return;
    cycle_setup_square(c.current_position, square, WHITE);
    redraw_board(c);
}
