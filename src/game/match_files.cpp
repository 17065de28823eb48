/*
 * Keeps a match's results on disk: a one-line statistics file, rewritten as a whole, and a PDN
 * file to which games are appended. The statistics line is written as readable text and parsed
 * back from the same text, so match_stats_line and read_match_stats must agree on wording and
 * order.
 */
#include "game/match_files.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/folders.h"
#include "game/dxp_texts.h"
#include "pdn/board_game.h"
#include "platform/regular_file.h"

namespace {

// The statistics file is one line; anything much longer is not ours.
constexpr std::size_t MATCH_STATS_MAX_BYTES = 4096;

}  // namespace

void reset_match_counters(MatchCounters &c) { c = MatchCounters{}; }

std::string match_games_path() { return app_folders().data_folder + "dxpgames" + app_folders().suffix + ".pdn"; }

std::string match_stats_path() { return app_folders().data_folder + "dxpstats" + app_folders().suffix + ".txt"; }

std::string match_stats_line(const std::string &ours, const std::string &theirs, const MatchCounters &c) {
    return match_title_text(ours, theirs, c.wins, c.losses, c.draws, c.unknowns) + "\n";
}

bool write_match_stats(const std::string &path, const std::string &line) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << line;
    return static_cast<bool>(out);
}

bool read_match_stats(const std::string &path, MatchStats &stats) {
    // The result is zeroed first and filled only after all checks, so a failed read leaves no
    // half-read counts.
    stats = MatchStats{};
    std::string text, why;
    if (!read_regular_file(path, MATCH_STATS_MAX_BYTES, text, why)) return false;
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    MatchStats read;
    // The four numbers stand in the order wins, losses, draws, unknowns, which differs from the
    // member order in MatchCounters.
    if (std::sscanf(text.c_str() + colon + 1, " %d wins, %d losses, %d draws, %d unknowns", &read.wins, &read.losses,
                    &read.draws, &read.unknowns) != 4)
        return false;
    if (read.wins < 0 || read.losses < 0 || read.draws < 0 || read.unknowns < 0) return false;
    stats = read;
    return true;
}

std::string write_match_game(const std::string &path, bool first_game, const MatchGameTags &tags,
                             std::span<const HistoryEntry> history) {
    if (first_game) {
        // Opening with "wb" empties or creates the file; the game itself is then written by the
        // append below.
        std::FILE *f = std::fopen(path.c_str(), "wb");
        if (!f) return "Cannot open file for writing.";
        std::fclose(f);
    }
    std::FILE *f = std::fopen(path.c_str(), "ab");
    if (!f) return "Cannot open file for appending.";
    const std::string text = board_game_file_text(tags.event, tags.date, tags.white, tags.black, tags.result, history);
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose runs first in this test, so the file is closed even after a short write, and a
    // failure to flush buffered text is reported too.
    return std::fclose(f) == 0 && ok ? "" : "Cannot write file.";
}
