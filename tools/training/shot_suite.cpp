/*
 * Reads a table of shot positions from text into checked entries. Each line that is not a comment
 * is split at its bars, its FEN is turned into a position, and its key move is matched against the
 * moves generated there. A faulty line adds an error and is left out, and reading goes on with the
 * next one.
 */
#include "training/shot_suite.h"

#include <fstream>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/move_text.h"

namespace {

// Dropping '\r' as well lets a table with Windows line ends read the same.
std::string trimmed(const std::string &s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Empty fields are kept, also after a final bar: "a | b |" gives "a", "b" and "", so the caller
// can count the bars by the number of fields.
std::vector<std::string> split_fields(const std::string &text) {
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        const auto bar = text.find('|', start);
        fields.push_back(trimmed(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
        if (bar == std::string::npos) return fields;
        start = bar + 1;
    }
}

bool is_comment(const std::string &line) {
    const std::string t = trimmed(line);
    return t.empty() || t[0] == '#';
}

}  // namespace

bool find_named_move(const Position &p, int side, const std::string &text, Move &move, std::string &error) {
    MoveList list;
    generate_moves(p, side, list);
    int matches = 0;
    for (int i = 0; i < list.count; ++i) {
        char short_text[16], full_text[96];
        move_text(p, list.moves[i], short_text);
        move_notation(p, list.moves[i], side, full_text);
        // One move that fits by both texts still counts once, since the two tests share a single
        // increment.
        if (text == short_text || text == full_text) {
            // This is set at each match, so after a failure for several matches it holds the last
            // of them; use it only when the function returns true.
            move = list.moves[i];
            ++matches;
        }
    }
    if (matches == 1) return true;
    error = matches == 0 ? "no legal move " + text : "more than one legal move fits " + text;
    return false;
}

bool parse_shot_line(const std::string &text, ShotEntry &entry, std::string &error) {
    const std::vector<std::string> fields = split_fields(text);
    // A note cannot contain a bar, as that would make a fourth field.
    if (fields.size() != 3) {
        error = "expected <FEN> | <key move> | <note>";
        return false;
    }
    entry.fen = fields[0];
    entry.key_text = fields[1];
    entry.note = fields[2];
    if (fen_to_position(entry.fen, entry.position, entry.side) != 0) {
        error = "cannot read FEN " + entry.fen;
        return false;
    }
    // The position is checked before find_named_move generates moves from it.
    if (!is_legal_position(entry.position)) {
        error = "illegal position " + entry.fen;
        return false;
    }
    if (entry.note.empty()) {
        error = "no note on the idea";
        return false;
    }
    return find_named_move(entry.position, entry.side, entry.key_text, entry.key, error);
}

std::vector<ShotEntry> read_shot_suite(std::istream &in, std::vector<std::string> &errors) {
    std::vector<ShotEntry> entries;
    std::string line;
    // The number rises for comments and blank lines too, so it agrees with the line seen in an
    // editor.
    for (int number = 1; std::getline(in, line); ++number) {
        if (is_comment(line)) continue;
        ShotEntry entry;
        std::string error;
        if (!parse_shot_line(line, entry, error)) {
            errors.push_back("line " + std::to_string(number) + ": " + error);
            continue;
        }
        entry.line = number;
        entries.push_back(entry);
    }
    return entries;
}

std::vector<ShotEntry> read_shot_suite_file(const std::string &path, std::vector<std::string> &errors) {
    std::ifstream in(path);
    if (!in) {
        errors.push_back("cannot open " + path);
        return {};
    }
    return read_shot_suite(in, errors);
}
