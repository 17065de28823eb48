#pragma once
// Matches between two weight files: pairs of games over the 3-move ballots
// (or over starting positions of a file), each opening played twice with the
// colours exchanged. Each player is an engine of its own with its own table,
// both emptied before every game; either may probe a win/loss/draw database.

#include <string>
#include <vector>

#include "training/ballots.h"
#include "training/engine_player.h"
#include "training/game_rules.h"
#include "training/match_score.h"

struct MatchOptions {
    std::string a, b;
    int games = 100;  // rounded up to whole pairs
    SearchBudget budget;
    int jobs = 1;
    int first_opening = 0;
    GameRules rules;
    bool progress = false;
    std::vector<Opening> starts;       // instead of the ballots when not empty
    std::string egdb_a, egdb_b;        // database folders of the players ("": none)
};

// Starting positions of a file, one FEN a line ("#" lines and blank lines
// skipped). False with the file's line in `error` when a line is no position.
bool read_start_positions(const std::string &path, std::vector<Opening> &starts, std::string &error);

// Game g uses ballot (first_opening + g / 2) mod 493 (mod the count of starts); A has the side to move
// of the ballot in even games and the other side in odd ones.
int match_opening(const MatchOptions &o, int game);
int match_a_side(int game, int side_to_move);

// Plays the games over `jobs` threads, game g in job g % jobs.
bool run_match(const MatchOptions &o, MatchScore &score, std::string &error);
