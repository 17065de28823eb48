#pragma once
// The game report of an analysis run: every move's loss, the score of the
// move played against the best move's from the search of the position
// before it, and its mark by that loss. With allscores every root move has
// its own score; without, the move played is valued by the search of the
// position after it. Scores are the engine's (a man is about 100).

#include <string>
#include <vector>

#include "board/position.h"
#include "game/move_mark.h"
#include "search/search_info.h"

// A loss of at least this much marks a move "?!", "?" or "??".
inline constexpr int DUBIOUS_LOSS = 40;
inline constexpr int MISTAKE_LOSS = 100;
inline constexpr int BLUNDER_LOSS = 200;
// Scores beyond this (wins, database values) count as this much: a slower
// win loses nothing.
inline constexpr int REPORT_SCORE_CAP = 1000;

// One search of an analysis run.
struct SearchedPosition {
    Position position;
    int side = WHITE;
    int best_score = 0;                  // Black's point of view
    std::vector<ScoredMove> move_scores;  // allscores: every root move; else empty
};

struct MoveReport {
    int entry = 0;  // the history entry the move led to (0-based)
    int side = WHITE;
    int loss = 0;
    MoveMark mark = MoveMark::NONE;
};

struct SideSummary {
    int blunders = 0, mistakes = 0, dubious = 0, good = 0;
};

struct GameReport {
    std::vector<MoveReport> moves;
    SideSummary white, black;
};

// The mark of a loss alone ("!" needs the other moves' scores).
MoveMark mark_for_loss(int loss);
// The report of the move from `before` to `after` (the search of the
// position after it); `entry` is the entry `after` stands for.
MoveReport judge_move(const SearchedPosition &before, const SearchedPosition &after, int entry);
// The report of a game whose positions were searched one after the other
// (searched[k] is entry k); a set-up between two entries is no move.
GameReport game_report(const std::vector<SearchedPosition> &searched, const std::vector<bool> &setup_entries);
