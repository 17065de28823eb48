#include "pdn/board_game.h"

#include <cstdio>

#include "board/fen.h"
#include "board/move_text.h"
#include "platform/regular_file.h"

namespace {

bool is_standard_start(const HistoryEntry &e) {
    return e.side_to_move == WHITE && e.position == start_position();
}

std::string fen_comment(const HistoryEntry &e) { return "/FEN \"" + position_to_fen(e.position, e.side_to_move) + "\"/"; }

// The step from one entry to the next: a move, or a set-up written as a FEN
// comment. A step that is no legal move (a damaged history) is also written
// as the position it reached, so that the text still reads back.
std::string step_text(const HistoryEntry &from, const HistoryEntry &to, int &move_number) {
    if (to.starts_from_setup) return fen_comment(to);
    char notation[128];
    if (move_notation(from.position, to.position, from.side_to_move, notation) == 0) return fen_comment(to);
    std::string text;
    if (from.side_to_move == BLACK && from.starts_from_setup) text = std::to_string(move_number) + ". ... ";
    else if (from.side_to_move == WHITE) text = std::to_string(move_number) + ". ";
    if (from.side_to_move == BLACK) ++move_number;
    return text + notation;
}

// Line breaks to write before appended text, from the end of the file: none
// for an empty or missing file, one after a single line break, none after two.
int line_breaks_needed(const std::string &file_name) {
    std::string why;
    std::FILE *f = open_regular_stream(file_name, why);
    if (!f) return 0;
    char tail[8];
    std::size_t got = 0;
    if (std::fseek(f, -8, SEEK_END) != 0) std::fseek(f, 0, SEEK_SET);
    got = std::fread(tail, 1, sizeof tail, f);
    std::fclose(f);
    std::string last;
    for (std::size_t i = 0; i < got; ++i)
        if (tail[i] != '\r') last += tail[i];
    if (last.empty()) return 0;
    if (last.size() == 1) return last[0] == '\n' ? 0 : 2;
    const char a = last[last.size() - 2], b = last.back();
    if (a == '\n' && b == '\n') return 0;
    if (b == '\n') return 1;
    return 2;
}

}  // namespace

const char *result_text(int result) {
    switch (result) {
    case 1: return "2-0";
    case 2: return "0-2";
    case 3: return "1-1";
    default: return "*";
    }
}

std::string board_game_text(const std::string &event, const std::string &date, const std::string &white,
                            const std::string &black, const std::string &result, const char *separator,
                            std::span<const HistoryEntry> history) {
    const std::string sep = separator;
    std::string text;
    text += "[Event \"" + event + "\"]" + sep;
    text += "[Date \"" + date + "\"]" + sep;
    text += "[White \"" + white + "\"]" + sep;
    text += "[Black \"" + black + "\"]" + sep;
    text += "[Result \"" + result + "\"]" + sep;
    if (!history.empty() && !is_standard_start(history[0]))
        text += "[FEN \"" + position_to_fen(history[0].position, history[0].side_to_move) + "\"]" + sep;
    int move_number = 1;
    for (std::size_t i = 0; i + 1 < history.size(); ++i) {
        if (i > 0) text += ' ';
        text += step_text(history[i], history[i + 1], move_number);
    }
    text += " *" + sep + sep;
    return text;
}

std::string board_game_file_text(const std::string &event, const std::string &date, const std::string &white,
                                 const std::string &black, const std::string &result,
                                 std::span<const HistoryEntry> history) {
    std::string text = board_game_text(event, date, white, black, result, "\n", history);
    const std::size_t star = text.size() - 3;  // the text ends with "*\n\n"
    return text.replace(star, 1, result.empty() ? "*" : result);
}

std::string append_board_game(const std::string &file_name, const BoardGameTags &tags,
                              std::span<const HistoryEntry> history) {
    const std::string text =
        board_game_text(tags.event, tags.date, tags.white, tags.black, result_text(tags.result), "\n", history);
    const int breaks = line_breaks_needed(file_name);
    std::FILE *f = std::fopen(file_name.c_str(), "a");
    if (!f) return "Cannot open file for appending.";
    const std::string out = std::string(static_cast<std::size_t>(breaks), '\n') + text;
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    if (std::fclose(f) != 0 || !written) return "Cannot open file for appending.";
    return "";
}
