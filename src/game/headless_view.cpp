/*
 * Prints what a game would show on screen as plain text on a C stream. Callers push texts and
 * positions; status, game, title and board output is dropped when it equals the last one printed,
 * and options switch several outputs off. DamExchange text goes into two stores: the raw log, kept
 * for its length, and the tail of a line still without its line feed. The stream is flushed after
 * each print, so a reader at the other end of a pipe sees it at once.
 */
#include "game/headless_view.h"

#include <chrono>
#include <thread>

#include "board/fen.h"

namespace {

const char *kind_name(MessageKind kind) {
    switch (kind) {
    case MessageKind::WARNING: return "warning";
    case MessageKind::ERROR: return "error";
    default: return "info";
    }
}

// Line ends of the windows ("\r\n") become plain line feeds.
std::string without_carriage_returns(const std::string &text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

}  // namespace

std::string board_diagram(const Position &p, int side_to_move) {
    std::string out;
    for (int row = 0; row < 10; ++row) {
        std::string text = " ";
        for (int col = 0; col < 10; ++col) {
            // Play is on the dark squares, which start at column 1 in even rows and at column 0 in
            // odd rows. Row 1, column 0 gives index 1 * 5 + 0 = 5, which is square 6 in the
            // numbers printed at the row's end.
            const bool dark = (row % 2 == 0) ? (col % 2 == 1) : (col % 2 == 0);
            char c = ' ';
            if (dark) {
                const Bitboard bit = SQUARE_MASK[row * 5 + col / 2];
                c = '.';
                if (p.black & bit) c = (p.kings & bit) ? 'B' : 'b';
                else if (p.white & bit) c = (p.kings & bit) ? 'W' : 'w';
            }
            text += ' ';
            text += c;
        }
        char numbers[16];
        std::snprintf(numbers, sizeof numbers, "   %2d-%2d", row * 5 + 1, row * 5 + 5);
        out += text + numbers + "\n";
    }
    out += std::string("  ") + (side_to_move == WHITE ? "White" : "Black") + " to move  " +
           position_to_fen(p, side_to_move) + "\n";
    return out;
}

void HeadlessView::line(const std::string &text) {
    std::fprintf(out_, "%s\n", text.c_str());
    std::fflush(out_);
}

void HeadlessView::status_bar(const std::string &text) {
    if (!options_.status_bar || text == last_status_) return;
    last_status_ = text;
    line("status: " + text);
}

void HeadlessView::redraw_board(const Position &p, int side_to_move, const ClickList &) {
    // last_side_ starts at -1, so the first position is printed even if it equals a default
    // Position.
    if (!options_.board || (p == last_board_ && side_to_move == last_side_)) return;
    last_board_ = p;
    last_side_ = side_to_move;
    std::fprintf(out_, "%s", board_diagram(p, side_to_move).c_str());
    std::fflush(out_);
}

void HeadlessView::game_window(const std::string &text, std::size_t, std::size_t) {
    if (!options_.game_window || text == last_game_) return;
    last_game_ = text;
    line("game: " + without_carriage_returns(text));
}

void HeadlessView::dxp_append(const std::string &text) {
    // The raw text is kept even with the window option off, since dxp_length() reports its size.
    dxp_text_ += text;
    if (!options_.dxp_window) return;
    // Complete lines are printed as they come; a text without a line feed
    // waits for the rest of its line.
    dxp_partial_ += without_carriage_returns(text);
    std::size_t end;
    while ((end = dxp_partial_.find('\n')) != std::string::npos) {
        line(dxp_partial_.substr(0, end));
        dxp_partial_.erase(0, end + 1);
    }
}

void HeadlessView::dxp_replace_head(std::size_t n, const std::string &text) {
    // Only the stored text changes; lines already printed stay. Clamping n lets a count beyond the
    // end replace the whole text.
    dxp_text_.replace(0, n < dxp_text_.size() ? n : dxp_text_.size(), text);
}

void HeadlessView::window_title(const std::string &text) {
    if (text == last_title_) return;
    last_title_ = text;
    line("title: " + text);
}

void HeadlessView::message_box(const std::string &text, const std::string &caption, MessageKind kind) {
    line(std::string(kind_name(kind)) + (caption.empty() ? "" : " (" + caption + ")") + ": " +
         without_carriage_returns(text));
}

void HeadlessView::pause(int milliseconds) {
    if (options_.pauses) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void HeadlessView::open_file(const std::string &path) { line("file: " + path); }
