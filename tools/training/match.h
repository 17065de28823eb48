#pragma once
// Matches between two weight files: pairs of games over the 3-move ballots,
// each opening played twice with the colours exchanged. Each player is an
// engine of its own with its own table, both emptied before every game.

#include <string>
#include <vector>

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
};

// Game g uses ballot (first_opening + g / 2) mod 493; A has the side to move
// of the ballot in even games and the other side in odd ones.
int match_opening(const MatchOptions &o, int game);
int match_a_side(int game, int side_to_move);

// Plays the games over `jobs` threads, game g in job g % jobs.
bool run_match(const MatchOptions &o, MatchScore &score, std::string &error);
