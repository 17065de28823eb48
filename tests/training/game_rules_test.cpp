/*
 * Fixes when a game is over, with which result and for which reason. Each test starts a GameLine
 * with line_at, adds positions with extend_line and asks game_verdict about the line so far. The
 * verdict depends on more than the last position: earlier positions, the count of reversible
 * moves, the scores given with the moves and the number of plies all take part, so some tests set
 * the count by hand to bring out one rule alone.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "board/fen.h"
#include "training/game_rules.h"
#include "training/training_data.h"

namespace {

// Each of the three lists gets one entry, so that they stay in step when extend_line adds to them.
GameLine line_at(const char *fen) {
    GameLine line;
    Position p;
    int side = WHITE;
    fen_to_position(fen, p, side);
    line.positions = {p};
    line.sides = {side};
    line.reversible = {0};
    return line;
}

// The side in the FEN is read and dropped, because extend_line takes only a position and a score.
Position parse(const char *fen) {
    Position p;
    int side;
    fen_to_position(fen, p, side);
    return p;
}

TEST(GameRules, VerdictsOnSinglePositions) {
    struct Case {
        const char *fen;
        int result;
        const char *reason;
    } cases[] = {
        {"W:W31-50:B1-20", GAME_GOES_ON, ""},
        {"B:W50:B45", RESULT_BLACK_LOSS, "no moves"},         // Black's man is blocked
        {"W:W46:B41,37", RESULT_BLACK_WIN, "no moves"},       // nothing to take, nowhere to go
        {"W:WK28,K39:BK12", RESULT_DRAW, "kings ending"},
        {"B:WK1,K50,29:BK17,K35", RESULT_DRAW, "kings ending"},
        {"B:WK1,K50,29,30:BK17,K35", GAME_GOES_ON, ""},      // four pieces: play on
        {"W:WK28:B12,13", GAME_GOES_ON, ""},                  // no black king
    };
    const GameRules rules;
    for (const Case &c : cases) {
        // Reset for each case: where play goes on, the reason must still be empty afterwards.
        const char *reason = "";
        EXPECT_EQ(game_verdict(line_at(c.fen), rules, &reason), c.result) << c.fen;
        EXPECT_STREQ(reason, c.reason) << c.fen;
    }
}

TEST(GameRules, RepetitionAndKingMovesDraw) {
    // Kings shuffling: 28-33-28 against 12-7-12 repeats the start twice.
    GameLine line = line_at("W:WK28,30,35,50:BK12,6,16");
    const char *seq[] = {"B:WK33,30,35,50:BK12,6,16", "W:WK33,30,35,50:BK7,6,16", "B:WK28,30,35,50:BK7,6,16",
                         "W:WK28,30,35,50:BK12,6,16", "B:WK33,30,35,50:BK12,6,16", "W:WK33,30,35,50:BK7,6,16",
                         "B:WK28,30,35,50:BK7,6,16"};
    const GameRules rules;
    const char *reason = "";
    for (const char *fen : seq) {
        // Asked before the move is added, so the fifth round judges the line in which the start
        // stands for the second time, and two occurrences must not draw.
        EXPECT_EQ(game_verdict(line, rules, &reason), GAME_GOES_ON) << fen;
        extend_line(line, parse(fen), 0);
    }
    EXPECT_EQ(line.reversible.back(), 7);
    extend_line(line, parse("W:WK28,30,35,50:BK12,6,16"), 0);  // the start position for the third time
    EXPECT_EQ(game_verdict(line, rules, &reason), RESULT_DRAW);
    EXPECT_STREQ(reason, "repetition");

    GameLine long_line = line_at("W:WK28,30,35,50:BK12,6,16");
    // Stands in for 49 quiet king moves. The next one makes 50, enough for the draw though no
    // position has come back.
    long_line.reversible.back() = 49;
    extend_line(long_line, parse("B:WK33,30,35,50:BK12,6,16"), 0);
    EXPECT_EQ(game_verdict(long_line, rules, &reason), RESULT_DRAW);
    EXPECT_STREQ(reason, "king moves");
    extend_line(long_line, parse("W:WK33,30,35,50:BK12,6,11"), 0);  // a man moves
    EXPECT_EQ(long_line.reversible.back(), 0);
}

TEST(GameRules, ScoresAdjudicateOnlyWhenSteadyAndTheMoveLimitDraws) {
    GameRules rules;
    rules.win_score = 1000;
    rules.win_plies = 3;
    rules.max_plies = 6;
    // Scores are from Black's point of view. A win takes three plies running at 1000 or more for
    // the same side: exactly 1000 counts, while 999 in the middle or a change of sign breaks the
    // run.
    struct Case {
        int scores[3];
        int result;
    } cases[] = {
        {{1000, 1200, 4000}, RESULT_BLACK_WIN},
        {{-1000, -3990, -1500}, RESULT_BLACK_LOSS},
        {{1000, 999, 4000}, GAME_GOES_ON},
        {{1000, -1200, 1200}, GAME_GOES_ON},
    };
    // The men stay put and only the side to move alternates, so in four positions each occurs
    // twice, one short of a repetition draw.
    const char *fens[] = {"B:W31-50:B1-20", "W:W31-50:B1-20", "B:W31-50:B1-20"};
    for (const Case &c : cases) {
        GameLine line = line_at("W:W31-50:B1-20");
        for (int i = 0; i < 3; ++i) extend_line(line, parse(fens[i]), c.scores[i]);
        const char *reason = "";
        EXPECT_EQ(game_verdict(line, rules, &reason), c.result) << c.scores[1];
        // A win_score of 0 switches adjudication off; it does not make each score a winning one.
        GameRules played_out = rules;
        played_out.win_score = 0;  // scores never end the game
        EXPECT_EQ(game_verdict(line, played_out, &reason), GAME_GOES_ON) << c.scores[1];
    }
    GameLine line = line_at("W:W31-50:B1-20");
    // Six plies reach max_plies exactly. The start has then occurred four times, which is why the
    // reversible count is cleared before the verdict.
    for (int i = 0; i < 6; ++i) extend_line(line, parse(i % 2 ? "W:W31-50:B1-20" : "B:W31-50:B1-20"), 0);
    line.reversible.back() = 0;  // not a repetition: only the ply count matters here
    const char *reason = "";
    EXPECT_EQ(game_verdict(line, rules, &reason), RESULT_DRAW);
    EXPECT_STREQ(reason, "move limit");
}

}  // namespace
