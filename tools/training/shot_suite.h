#pragma once
// A table of shot positions: one line per position, "<FEN> | <key move> |
// <note>", where the key move is the one move that wins by a combination or
// a breakthrough. Blank lines and lines starting with '#' are comments.

#include <istream>
#include <string>
#include <vector>

#include "board/position.h"

struct ShotEntry {
    std::string fen;
    Position position;
    int side = WHITE;
    std::string key_text;  // as written in the table
    Move key;              // the legal move it names
    std::string note;
    int line = 0;          // line number in the table, from 1
};

// The legal move of `side` that `text` names: its short text ("32-28",
// "19x28") or its full notation with every landing square. Fails when no
// move or more than one move fits.
bool find_named_move(const Position &p, int side, const std::string &text, Move &move, std::string &error);

// Reads one table line that is not a comment. Fails with the reason.
bool parse_shot_line(const std::string &text, ShotEntry &entry, std::string &error);

// Reads a whole table; every faulty line gives one error "line <n>: <reason>".
std::vector<ShotEntry> read_shot_suite(std::istream &in, std::vector<std::string> &errors);
// The same from a file; a file that cannot be opened is one error.
std::vector<ShotEntry> read_shot_suite_file(const std::string &path, std::vector<std::string> &errors);
