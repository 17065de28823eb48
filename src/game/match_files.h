#pragma once
// The match counters and the match files in the data folder: the games file
// "dxpgames" (PDN) and the statistics file "dxpstats" (one line of text).

#include <span>
#include <string>

#include "pdn/history_entry.h"

struct MatchCounters {
    int games_played = 0;
    int follower = 0;
    int wins = 0, draws = 0, losses = 0, unknowns = 0;
};

// Zeroes the counters (the follower flag too).
void reset_match_counters(MatchCounters &c);

std::string match_games_path();  // "<data folder>dxpgames<suffix>.pdn"
std::string match_stats_path();  // "<data folder>dxpstats<suffix>.txt"

// "<ours> vs <theirs>:  <w> wins, <l> losses, <d> draws, <u> unknowns\n"
std::string match_stats_line(const std::string &ours, const std::string &theirs, const MatchCounters &c);
bool write_match_stats(const std::string &path, const std::string &line);

struct MatchStats {
    int wins = 0, losses = 0, draws = 0, unknowns = 0;
    int total() const { return wins + losses + draws + unknowns; }
};
// Reads the counters back; false (and zeroes) when the file or a number is missing.
bool read_match_stats(const std::string &path, MatchStats &stats);

struct MatchGameTags {
    std::string event, date, black, white;
    const char *result = "*";  // "*", "2-0", "0-2" or "1-1"
};
// Writes one game: the file is emptied first when `first_game`, else the
// game is appended. Returns "" or the message of the failure.
std::string write_match_game(const std::string &path, bool first_game, const MatchGameTags &tags,
                             std::span<const HistoryEntry> history);
