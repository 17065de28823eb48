#pragma once
// The engine's score of each position of the game, by history entry: the
// score of the engine's search after its own move during play, and of every
// searched position of an analysis run. Scores are the engine's (Black's
// point of view). Entries without a search have no score. After a game
// report, the mark of the move that led to each entry.

#include <optional>
#include <vector>

#include "game/move_mark.h"

struct ScoreTrack {
    std::vector<std::optional<int>> by_entry;  // index = history entry (0-based)
    std::vector<MoveMark> marks;               // index = history entry reached by the move
};

void record_mark(ScoreTrack &t, int entry, MoveMark mark);
MoveMark mark_of_entry(const ScoreTrack &t, int entry);
void record_score(ScoreTrack &t, int entry, int score);
// Forgets the scores and marks of `entry` and every later entry (the
// history from there was replaced).
void forget_scores_from(ScoreTrack &t, int entry);
std::optional<int> score_of(const ScoreTrack &t, int entry);
