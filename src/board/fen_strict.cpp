/*
 * Wraps the lenient FEN reader with checks that turn what it would skip into a refusal: the reader
 * parses first, then its first bad group, its stop offset and the finished position are examined
 * in turn.
 */
#include "board/fen_strict.h"

#include "board/fen.h"

namespace {

constexpr int MAX_PIECES_OF_A_SIDE = 20;

bool only_closing_text(const std::string &rest) {
    return rest.find_first_not_of(" \t\r\n.\"") == std::string::npos;
}

// `offset` counts from 0 and must not exceed the text's size, or substr throws; the message counts
// from 1.
std::string at(std::size_t offset, const std::string &text) {
    std::string shown = text.substr(offset, 20);
    if (text.size() - offset > 20) shown += "...";
    return "at character " + std::to_string(offset + 1) + " (\"" + shown + "\")";
}

}  // namespace

// On refusal `p` and `colour` may already be overwritten, because the reader fills them directly.
std::string read_fen_strictly(const std::string &text, Position &p, int &colour) {
    FenReading info;
    // The reader works on a C string and would silently drop whatever follows a NUL.
    if (text.find('\0') != std::string::npos) return "the text holds a NUL character";
    if (fen_to_position(text.c_str(), p, colour, info) != 0)
        return "a FEN starts with W: or B: (side to move, then the pieces), reading stopped " + at(info.stopped, text);
    if (info.bad_group != FenReading::NONE) return "no square of the board (1 to 50) " + at(info.bad_group, text);
    if (!only_closing_text(text.substr(info.stopped))) return "reading stopped " + at(info.stopped, text);
    if (bit_count(p.white) > MAX_PIECES_OF_A_SIDE || bit_count(p.black) > MAX_PIECES_OF_A_SIDE)
        return "more than 20 pieces of one side";
    if (!is_legal_position(p)) return "not a legal position (a square taken twice, or a man on its crowning row)";
    return "";
}
