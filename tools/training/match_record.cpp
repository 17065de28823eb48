/*
 * Writes finished games as text lines, parses them back, and restores a record file so that a
 * later run can go on from it. open_match_record reads the whole file, matches its first line
 * against the settings, parses the rest and cuts off a damaged end. It has to run before
 * append_record_line, which would otherwise join its text to a half-written line.
 */
#include "training/match_record.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace {

const char *const WHITE_RESULTS[] = {"0-2", "1-1", "2-0"};  // by White's points

// The file's whole lines (without their '\n') and where the last one ends;
// bytes after the last '\n' belong to a line cut off.
struct RecordLines {
    std::vector<std::string> lines;
    std::vector<std::size_t> ends;  // offset just past each line's '\n'
};

RecordLines split_lines(const std::string &text) {
    RecordLines r;
    std::size_t start = 0;
    // For lines "ab" and "cd" and an unfinished "ef", ends holds 3 and 6 while the text has 8
    // bytes; that difference shows open_match_record the tail to cut.
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
        r.lines.push_back(text.substr(start, nl - start));
        r.ends.push_back(nl + 1);
    }
    return r;
}

bool cut_file(const std::string &path, std::size_t size, std::string &error) {
    std::error_code ec;
    std::filesystem::resize_file(path, size, ec);
    if (!ec) return true;
    error = "cannot cut " + path + " back to its whole lines: " + ec.message();
    return false;
}

// The games of lines 1.. of the record; the last line may be damaged and
// is then left out of `kept` (the count of lines to keep).
bool read_games(const std::string &path, const RecordLines &r, std::vector<RecordedGame> &games, std::size_t &kept,
                std::string &error) {
    std::set<int> seen;
    kept = r.lines.size();
    for (std::size_t i = 1; i < r.lines.size(); ++i) {
        RecordedGame g;
        if (!read_recorded_game(r.lines[i], g)) {
            // With five lines and a bad fifth, i is 4 and four lines are kept. A bad line further
            // up is an error instead, as cutting there would lose the games after it.
            if (i + 1 == r.lines.size()) return kept = i, true;
            return error = path + " line " + std::to_string(i + 1) + " is no game: " + r.lines[i], false;
        }
        // The last line is not excused here: a well-formed duplicate is an error wherever it
        // stands.
        if (!seen.insert(g.game).second)
            return error = path + " records game " + std::to_string(g.game + 1) + " twice", false;
        games.push_back(g);
    }
    return true;
}

}  // namespace

std::string recorded_game_line(const RecordedGame &g) {
    // for_a counts A's points but the file gives White's: a win for A as Black is 2 for A, so 0
    // for White, written "0-2".
    const int white_points = g.a_white ? g.for_a : 2 - g.for_a;
    return "game " + std::to_string(g.game + 1) + " opening " + std::to_string(g.opening) + " white " +
           (g.a_white ? "A" : "B") + " result " + WHITE_RESULTS[white_points] + " plies " + std::to_string(g.plies);
}

bool read_recorded_game(const std::string &line, RecordedGame &g) {
    std::istringstream in(line);
    std::string game, opening, white, who, result, score, plies, rest;
    int number = 0;
    RecordedGame r;
    // Any word after the plies count rejects the line. Parsing goes into r, so g stays unchanged
    // on failure.
    if (!(in >> game >> number >> opening >> r.opening >> white >> who >> result >> score >> plies >> r.plies) ||
        (in >> rest) || game != "game" || opening != "opening" || white != "white" || result != "result" ||
        plies != "plies" || (who != "A" && who != "B") || number < 1 || r.opening < 0 || r.plies < 0)
        return false;
    int white_points = -1;
    for (int p = 0; p < 3; ++p)
        if (score == WHITE_RESULTS[p]) white_points = p;
    if (white_points < 0) return false;
    r.game = number - 1;
    r.a_white = who == "A";
    r.for_a = r.a_white ? white_points : 2 - white_points;
    g = r;
    return true;
}

bool open_match_record(const std::string &path, const std::string &settings, std::vector<RecordedGame> &games,
                       std::string &error) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives empty text, so a missing record is treated like an empty
    // one.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const RecordLines r = split_lines(text);
    games.clear();
    if (r.lines.empty()) {
        // New, empty, or only a settings line cut off: start it afresh.
        return (text.empty() || cut_file(path, 0, error)) && append_record_line(path, settings, error);
    }
    if (r.lines[0] != settings) return error = path + " records a match of other settings: " + r.lines[0], false;
    std::size_t kept = 0;
    if (!read_games(path, r, games, kept, error)) return false;
    // kept is at least 1 because the settings line always stays, so the index is valid.
    return r.ends[kept - 1] == text.size() || cut_file(path, r.ends[kept - 1], error);
}

bool append_record_line(const std::string &path, const std::string &line, std::string &error) {
    std::FILE *f = std::fopen(path.c_str(), "a");
    const std::string whole = line + '\n';
    bool ok = f && std::fwrite(whole.data(), 1, whole.size(), f) == whole.size() && std::fflush(f) == 0;
    // A failed close also counts as a failed write.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) error = "cannot write " + path;
    return ok;
}
