/*
 * Builds the whole move list in one pass over the history and notes the byte range of the entry on
 * display while appending. Each step of the loop writes the entry i + 1 that was reached from
 * entry i, either as a move or as "FEN" for a set-up.
 */
#include "game/game_window_text.h"

#include <algorithm>
#include <cstdio>

#include "board/move_text.h"

namespace {

bool is_standard_start(const HistoryEntry &e) { return e.side_to_move == WHITE && e.position == start_position(); }

}  // namespace

GameWindowText game_window_text(const GameHistory &h, const std::vector<MoveMark> &marks) {
    GameWindowText out;
    const int end = std::clamp(h.history_end, 1, MAX_HISTORY);
    // The index of the entry on display, kept within the entries listed.
    const int shown = std::clamp(h.history_pos, 1, end) - 1;
    std::string &t = out.text;
    if (h.entries[0].starts_from_setup) t += "FEN\n";
    // Entry 0 has no move, so its "FEN" is what gets marked.
    if (shown == 0 && !is_standard_start(h.entries[0]) && h.entries[0].starts_from_setup) out.mark_end = 3;
    int number = 0;
    for (int i = 0; i + 1 < end; ++i) {
        const HistoryEntry &from = h.entries[i], &to = h.entries[i + 1];
        // end_of_move stays 0 for a set-up, which the marking below tests.
        std::size_t begin = t.size(), end_of_move = 0;
        if (to.starts_from_setup) {
            begin = t.size();
            t += "FEN";
        } else {
            char text[96];
            // White's moves take a new number. Black's take one only straight after a set-up, as
            // in "1. ... ", and otherwise share White's.
            if (from.side_to_move == WHITE) std::snprintf(text, sizeof text, "%d. ", ++number);
            else if (from.starts_from_setup) std::snprintf(text, sizeof text, "%d. ... ", ++number);
            else text[0] = '\0';
            t += text;
            begin = t.size();
            move_notation(from.position, to.position, from.side_to_move, text);
            t += text;
            end_of_move = t.size();
            if (static_cast<std::size_t>(i + 1) < marks.size()) t += mark_text(marks[static_cast<std::size_t>(i + 1)]);
        }
        if (i + 1 == shown) {
            out.mark_begin = begin;
            out.mark_end = end_of_move ? end_of_move : t.size();  // the move without the report's mark
        }
        if (to.starts_from_setup) {
            t += "\n";
            continue;
        }
        if (i + 2 < end) t += "  ";
        const bool next_is_setup = i + 2 < end && h.entries[i + 2].starts_from_setup;
        // A line ends after Black's move, or earlier so that a following "FEN" starts its own
        // line.
        if (from.side_to_move == BLACK || next_is_setup) t += "\n";
    }
    return out;
}
