// The game report's arithmetic: a move's loss from the allscores list or,
// without it, from the search after the move, wins capped, the marks by
// their thresholds, "!" for the only move, set-ups skipped, and the count
// per side.

#include <gtest/gtest.h>

#include "engine_environment.h"
#include "game/game_report.h"

namespace {

// White to move with three moves: 32-28, 32-27 and 31-26 (scores are
// Black's point of view, as the engine gives them).
const char *const FEN = "W:W31,32:B1,2";

SearchedPosition searched(int best_score, std::vector<std::pair<const char *, int>> moves, int side = WHITE) {
    SearchedPosition s;
    s.position = position_of(FEN);
    s.side = side;
    s.best_score = best_score;
    for (const auto &[text, score] : moves) s.move_scores.push_back({find_move(s.position, side, text), score});
    return s;
}

SearchedPosition after(const char *move, int best_score) {
    SearchedPosition s;
    s.position = find_move(position_of(FEN), WHITE, move);
    s.side = BLACK;
    s.best_score = best_score;
    return s;
}

TEST(GameReport, LossAndMarkOfOneMove) {
    struct Case {
        const char *name;
        SearchedPosition before, after;
        int loss;
        MoveMark mark;
    };
    const Case cases[] = {
        {"the best move", searched(-20, {{"32-28", -20}, {"32-27", 30}, {"31-26", 70}}), after("32-28", -20), 0,
         MoveMark::NONE},
        {"just under dubious", searched(-20, {{"32-27", -20}, {"32-28", 19}}), after("32-28", 0), 39, MoveMark::NONE},
        {"dubious", searched(-20, {{"32-27", -20}, {"32-28", 20}}), after("32-28", 0), 40, MoveMark::DUBIOUS},
        {"a mistake", searched(0, {{"32-27", 0}, {"32-28", 100}}), after("32-28", 0), 100, MoveMark::MISTAKE},
        {"a blunder", searched(0, {{"32-27", 0}, {"32-28", 250}}), after("32-28", 0), 250, MoveMark::BLUNDER},
        // Without allscores the search after the move values it.
        {"no allscores: the next search", searched(-50, {}), after("32-28", 60), 110, MoveMark::MISTAKE},
        {"no allscores: better than expected", searched(0, {}), after("32-28", -30), 0, MoveMark::NONE},
        // A slower win loses nothing; a draw instead of a win is a blunder.
        {"a slower win", searched(-3990, {{"32-27", -3990}, {"32-28", -3970}}), after("32-28", 0), 0,
         MoveMark::NONE},
        {"a draw for a win", searched(-3990, {{"32-27", -3990}, {"32-28", 0}}), after("32-28", 0),
         REPORT_SCORE_CAP, MoveMark::BLUNDER},
        // The only move that holds: the others lose a blunder's margin.
        {"the only move", searched(0, {{"32-28", 0}, {"32-27", 250}, {"31-26", 300}}), after("32-28", 0), 0,
         MoveMark::GOOD},
        {"best but not alone", searched(0, {{"32-28", 0}, {"32-27", 150}, {"31-26", 300}}), after("32-28", 0), 0,
         MoveMark::NONE},
        {"best in a lost game", searched(300, {{"32-28", 300}, {"32-27", 600}}), after("32-28", 0), 0,
         MoveMark::NONE},
    };
    for (const Case &k : cases) {
        const MoveReport r = judge_move(k.before, k.after, 1);
        EXPECT_EQ(r.loss, k.loss) << k.name;
        EXPECT_EQ(r.mark, k.mark) << k.name;
        EXPECT_EQ(r.side, WHITE);
    }
}

TEST(GameReport, BlackScoresAndTheCountPerSide) {
    // Entry 0 White moves 32-28 (a mistake), entry 1 Black's position, entry 2 a set-up.
    SearchedPosition white = searched(0, {{"32-27", 0}, {"32-28", 120}});
    SearchedPosition black = after("32-28", 120);
    SearchedPosition black_after;  // Black's move: a draw kept (loss 0) against Black's best 120
    black_after.side = WHITE;
    black_after.best_score = 120;
    black_after.position = position_of("W:W28,31:B2,6");
    SearchedPosition setup = black_after;
    const GameReport r = game_report({white, black, black_after, setup}, {false, false, false, true});
    ASSERT_EQ(r.moves.size(), 2u);
    EXPECT_EQ(r.moves[0].entry, 1);
    EXPECT_EQ(r.moves[0].mark, MoveMark::MISTAKE);
    EXPECT_EQ(r.moves[1].side, BLACK);
    EXPECT_EQ(r.moves[1].loss, 0);
    EXPECT_EQ(r.white.mistakes, 1);
    EXPECT_EQ(r.black.mistakes + r.black.blunders + r.black.dubious, 0);
    EXPECT_STREQ(mark_text(MoveMark::DUBIOUS), "?!");
    EXPECT_STREQ(mark_text(MoveMark::BLUNDER), "??");
}

}  // namespace
