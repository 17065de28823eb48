/*
 * Checks when adjudicate ends a game early and with which verdict. The score counts in Black's
 * favour when positive, whichever side searched, while the verdict is given for the side passed
 * in. A game can be decided by a side having no pieces, by a very large score at any time, by a
 * smaller one once the move limit is reached, or as a draw after a run of small odd scores. That
 * run is counted in a variable the caller keeps between calls.
 */
#include <gtest/gtest.h>

#include "board/fen.h"
#include "game/adjudicate.h"
#include "game/gui_mode.h"

namespace {

// A bad FEN is recorded as a failure but does not stop the calling test. The side read is not used
// further here: the tests pass BLACK or WHITE to adjudicate themselves.
Position from_fen(const char *fen, int &side) {
    Position p;
    EXPECT_EQ(fen_to_position(fen, p, side), 0) << fen;
    return p;
}

// Thirty pieces, above the limit of 16 for counting draw scores, so the score tests cannot run
// into a draw.
constexpr const char *MIDDLE_GAME = "W:W31,32,33,34,35,36,37,38,39,40,41,42,43,44,45:B6,7,8,9,10,11,12,13,14,15,16,17,18,19,20";
constexpr const char *SIX_PIECES = "W:W46,47,48:B1,2,3";

struct ScoreCase {
    const char *name;
    int side;
    int score;
    int reliable;
    int clock_moves;
    int expected;
};

TEST(Adjudicate, ScoresAndTheMoveLimit) {
    // A score of 3999 either way decides at once, even if unreliable. Smaller scores wait until
    // clock_moves + 1 reaches period_moves, so 89 of 90 is enough and 88 is not; then 1500 decides
    // if reliable, while an unreliable score must be larger, as 2001 is.
    const ScoreCase cases[] = {
        {"3999 for Black, Black searched", BLACK, 3999, 1, 0, VERDICT_WIN},
        {"3999 for Black, White searched", WHITE, 3999, 1, 0, VERDICT_LOSS},
        {"-3999, White searched", WHITE, -3999, 0, 0, VERDICT_WIN},
        {"-3998 decides nothing", WHITE, -3998, 1, 0, VERDICT_PLAY_ON},
        {"3998 decides nothing", BLACK, 3998, 1, 0, VERDICT_PLAY_ON},
        {"1500 reliable before the limit", BLACK, 1500, 1, 88, VERDICT_PLAY_ON},
        {"1500 reliable at 89 of 90", BLACK, 1500, 1, 89, VERDICT_WIN},
        {"-1500 reliable at 89 of 90", BLACK, -1500, 1, 89, VERDICT_LOSS},
        {"1500 unreliable at the limit", WHITE, 1500, 0, 89, VERDICT_PLAY_ON},
        {"2001 unreliable at the limit", WHITE, 2001, 0, 95, VERDICT_LOSS},
        {"-2001 unreliable at the limit", WHITE, -2001, 0, 89, VERDICT_WIN},
        {"1499 reliable at the limit", BLACK, 1499, 1, 89, VERDICT_PLAY_ON},
    };
    int side;
    const Position p = from_fen(MIDDLE_GAME, side);
    for (const ScoreCase &k : cases) {
        AdjudicationRules rules;
        rules.clock_moves = k.clock_moves;
        rules.period_moves = 90;
        int draws = 0;
        EXPECT_EQ(adjudicate(p, k.side, k.score, k.reliable, draws, rules), k.expected) << k.name;
    }
}

TEST(Adjudicate, IncrementalMatchLimitIs130) {
    int side;
    const Position p = from_fen(MIDDLE_GAME, side);
    AdjudicationRules rules;
    // In such a match the period of 90 set below does not count, and clock_moves itself must reach
    // 130, without the extra one.
    rules.incremental_match = true;
    rules.period_moves = 90;
    int draws = 0;
    rules.clock_moves = 129;
    EXPECT_EQ(adjudicate(p, BLACK, 1600, 1, draws, rules), VERDICT_PLAY_ON);
    rules.clock_moves = 130;
    EXPECT_EQ(adjudicate(p, BLACK, 1600, 1, draws, rules), VERDICT_WIN);
}

TEST(Adjudicate, SideWithoutPiecesHasLost) {
    int side;
    const Position no_black = from_fen("W:W31,32:B", side);
    const Position no_white = from_fen("W:W:B1,2", side);
    AdjudicationRules rules;
    int draws = 0;
    // The score of 0 favours neither side, so the verdict comes from the missing pieces alone.
    EXPECT_EQ(adjudicate(no_black, BLACK, 0, 1, draws, rules), VERDICT_LOSS);
    EXPECT_EQ(adjudicate(no_black, WHITE, 0, 1, draws, rules), VERDICT_WIN);
    EXPECT_EQ(adjudicate(no_white, WHITE, 0, 1, draws, rules), VERDICT_LOSS);
    EXPECT_EQ(adjudicate(no_white, BLACK, 0, 1, draws, rules), VERDICT_WIN);
}

TEST(Adjudicate, SixReliableDrawScoresInARowDeclareADraw) {
    int side;
    const Position few = from_fen(SIX_PIECES, side);
    AdjudicationRules rules;
    int draws = 0;
    // The scores run -1, 7, -1, 7, -1: small odd values of either sign count, and the fifth still
    // plays on.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(adjudicate(few, WHITE, i % 2 ? 7 : -1, 1, draws, rules), VERDICT_PLAY_ON);
    // An unreliable score leaves the count as it is.
    EXPECT_EQ(adjudicate(few, WHITE, 40, 0, draws, rules), VERDICT_PLAY_ON);
    EXPECT_EQ(draws, 5);
    EXPECT_EQ(adjudicate(few, WHITE, 3, 1, draws, rules), VERDICT_DRAW);
    // An even or large score starts the count again.
    int again = 5;
    // Starting from 5 stands for five draw scores already seen, so one more that counted would
    // declare the draw; 2 is small but even.
    EXPECT_EQ(adjudicate(few, WHITE, 2, 1, again, rules), VERDICT_PLAY_ON);
    EXPECT_EQ(again, 0);
    again = 5;
    adjudicate(few, WHITE, 9, 1, again, rules);
    EXPECT_EQ(again, 0);
    // With more than 16 pieces the count is cleared.
    const Position many = from_fen(MIDDLE_GAME, side);
    int many_draws = 5;
    // A score of 1 would be the sixth in a row with few pieces; here it neither draws nor keeps
    // the count.
    EXPECT_EQ(adjudicate(many, WHITE, 1, 1, many_draws, rules), VERDICT_PLAY_ON);
    EXPECT_EQ(many_draws, 0);
}

}  // namespace
