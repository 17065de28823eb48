#pragma once
// When a training or match game ends without an endgame database.
//
// - The side to move has no moves (or no pieces): it has lost.
// - The same position with the same side to move for the third time: draw.
// - 50 plies in a row of king moves without a capture: draw.
// - Kings on both sides and neither side has more than 3 pieces: draw
//   (such endings cannot be forced to a win within the move limits that
//   apply to them).
// - Both engines' search scores have been on one side of +/-`win_score` for
//   the last `win_plies` plies in a row: the side they favour wins (never
//   when `win_score` is 0: the games are played out).
// - After `max_plies` plies from the start position of the game: draw.

#include <vector>

#include "board/position.h"

inline constexpr int GAME_GOES_ON = -1;  // otherwise a result for Black: RESULT_*

struct GameRules {
    int win_score = 1200;
    int win_plies = 4;
    int max_plies = 250;
};

struct GameLine {
    std::vector<Position> positions;  // start first; the last is the one to move from
    std::vector<int> sides;
    std::vector<int> reversible;      // king moves without capture leading to each
    std::vector<int> scores;          // search score for Black of each move played
};

// The result for Black if the game is over at its last position, else GAME_GOES_ON.
// `reason` receives a short word for the verdict.
int game_verdict(const GameLine &line, const GameRules &rules, const char **reason);

// A result for Black in the notation of PDN files and of `play`:
// "2-0 (White wins)", "1-1 (draw)" or "0-2 (Black wins)".
const char *result_notation(int result_for_black);

// Appends the position after `move` to the line.
void extend_line(GameLine &line, const Move &move, int score);
