#include "board/fen.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

bool is_letter(char c, char upper) { return std::toupper(static_cast<unsigned char>(c)) == upper; }

// Reads a decimal number at text[i]; stops growing it past 1000 so that a long
// run of digits cannot overflow. Returns 0 when there are no digits.
int read_number(const char *text, std::size_t &i) {
    int n = 0;
    while (std::isdigit(static_cast<unsigned char>(text[i]))) {
        if (n < 1000) n = n * 10 + (text[i] - '0');
        ++i;
    }
    return n;
}

// Squares outside 1..50 have no bit: a group "n" or "n-m" only adds the
// squares of the range that lie on the board, so a number above 50 (alone
// or closing a range) adds nothing beyond square 50.
void add_group(Position &p, int colour, bool kings, int first, int last) {
    if (first == 0 || last < first) return;
    for (int n = first; n <= last && n <= 50; ++n) {
        const Bitboard bit = SQUARE_MASK[n - 1];
        colour_set(p, colour) |= bit;
        if (kings) p.kings |= bit;
    }
}

}  // namespace

std::string position_to_fen(const Position &p, int colour) {
    std::string s = colour == WHITE ? "W" : "B";
    for (int c : {WHITE, BLACK}) {
        s += c == WHITE ? ":W" : ":B";
        bool first = true;
        const Bitboard set = colour_set(p, c);
        for (int i = 0; i < 50; ++i) {
            if (!(set & SQUARE_MASK[i])) continue;
            if (!first) s += ',';
            first = false;
            if (p.kings & SQUARE_MASK[i]) s += 'K';
            s += std::to_string(i + 1);
        }
    }
    return s;
}

namespace {

// The reader itself; `info` receives where reading stopped and the first
// group whose squares do not lie on the board.
int read_fen(const char *text, Position &p, int &colour, FenReading &info) {
    std::size_t i = 0;
    info = FenReading{};
    while (text[i] && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (text[i] == '"') ++i;
    info.stopped = i;
    if (is_letter(text[i], 'B')) colour = BLACK;
    else if (is_letter(text[i], 'W')) colour = WHITE;
    else return 1;
    p = Position{};
    ++i;
    info.stopped = i;
    if (text[i] != ':') return 1;
    ++i;
    int current = BLACK;
    for (;;) {
        const std::size_t start = i;
        while (text[i] == '"' || is_letter(text[i], 'W') || is_letter(text[i], 'B')) {
            if (is_letter(text[i], 'W')) current = WHITE;
            else if (is_letter(text[i], 'B')) current = BLACK;
            ++i;
        }
        info.stopped = i;
        if (!text[i]) return 0;
        const std::size_t group = i;
        bool kings = false;
        if (is_letter(text[i], 'K')) {
            kings = true;
            ++i;
        }
        const int n = read_number(text, i);
        int last = n;
        if (text[i] == ',' || text[i] == ':') {
            ++i;
        } else if (text[i] == '-' && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
            ++i;
            last = read_number(text, i);
            if (text[i] == ',' || text[i] == ':') ++i;
        }
        if (i != start && i != group && (n < 1 || last > 50 || last < n) && info.bad_group == FenReading::NONE)
            info.bad_group = group;
        add_group(p, current, kings, n, last);
        info.stopped = i;
        if (i == start) return 0;
    }
}

}  // namespace

int fen_to_position(const char *text, Position &p, int &colour) {
    FenReading info;
    return read_fen(text, p, colour, info);
}

int fen_to_position(const char *text, Position &p, int &colour, FenReading &info) {
    return read_fen(text, p, colour, info);
}

int fen_to_position(const std::string &text, Position &p, int &colour) {
    return fen_to_position(text.c_str(), p, colour);
}

int fen_tag(const Position &p, int colour, const char *suffix, char *out) {
    const std::string fen = position_to_fen(p, colour);
    return std::sprintf(out, "[FEN \"%s\"]%s", fen.c_str(), suffix ? suffix : "");
}
