// The evaluation graph's layout: which entries get points, where they go,
// how large scores, wins and draws are shown, and which point a click hits.

#include <gtest/gtest.h>

#include "game/evaluation_graph.h"

namespace {

GameHistory history_of(int entries, int shown) {
    GameHistory h;
    h.history_end = entries;
    h.history_pos = shown;
    return h;
}

const GraphArea AREA{10, 20, 200, 100};  // centre line at y = 70

}  // namespace

TEST(EvaluationGraph, OnePointPerScoredEntryFromWhitesSide) {
    ScoreTrack t;
    record_score(t, 1, -100);  // the engine's score is Black's: White a man up
    record_score(t, 3, 50);
    record_score(t, 7, 0);     // beyond the end of the game: left out
    const EvaluationGraph g = evaluation_graph(t, history_of(5, 4), AREA);
    ASSERT_EQ(g.points.size(), 2u);
    EXPECT_EQ(g.points[0].entry, 1);
    EXPECT_EQ(g.points[0].score, 100);
    EXPECT_DOUBLE_EQ(g.points[0].x, 10 + 200.0 / 4);
    EXPECT_DOUBLE_EQ(g.points[0].y, 70 - 50.0 * 100 / GRAPH_LIMIT);  // above the centre line
    EXPECT_EQ(g.points[1].score, -50);
    EXPECT_GT(g.points[1].y, 70);
    EXPECT_EQ(g.current, 3);
    EXPECT_DOUBLE_EQ(entry_x(g, 4), 210);
}

TEST(EvaluationGraph, LargeScoresAreClippedAndWinsAndDrawsMarked) {
    struct Case {
        int engine_score;
        GraphMark mark;
        double y;
    };
    const Case cases[] = {
        {-GRAPH_LIMIT, GraphMark::SCORE, 20},        // at the edge, not beyond it
        {-GRAPH_LIMIT - 2, GraphMark::CLIPPED, 20},
        {900, GraphMark::CLIPPED, 120},
        {-3990, GraphMark::WIN, 20},                  // White wins in 10 plies
        {3000, GraphMark::WIN, 120},                  // Black wins
        {2998, GraphMark::CLIPPED, 120},              // a big edge, still an evaluation
        {1, GraphMark::DRAW, 70},
        {-7, GraphMark::DRAW, 70},
        {2, GraphMark::SCORE, 70 + 50.0 * 2 / GRAPH_LIMIT},
        {0, GraphMark::SCORE, 70},
    };
    for (const Case &c : cases) {
        ScoreTrack t;
        record_score(t, 0, c.engine_score);
        const EvaluationGraph g = evaluation_graph(t, history_of(1, 1), AREA);
        ASSERT_EQ(g.points.size(), 1u);
        EXPECT_EQ(g.points[0].mark, c.mark) << c.engine_score;
        EXPECT_DOUBLE_EQ(g.points[0].y, c.y) << c.engine_score;
        EXPECT_DOUBLE_EQ(g.points[0].x, 10) << c.engine_score;
    }
}

TEST(EvaluationGraph, AClickHitsTheNearestPointWithinHalfAStep) {
    ScoreTrack t;
    for (int entry : {1, 2, 4}) record_score(t, entry, 0);
    const EvaluationGraph g = evaluation_graph(t, history_of(5, 5), AREA);  // a step of 50 pixels
    EXPECT_EQ(point_at(g, 60), 1);
    EXPECT_EQ(point_at(g, 84), 1);
    EXPECT_EQ(point_at(g, 86), 2);
    EXPECT_EQ(point_at(g, 134), 2);  // half a step from entry 2
    EXPECT_EQ(point_at(g, 140), -1);  // nearest to entry 3, which has no score
    EXPECT_EQ(point_at(g, 186), 4);
    EXPECT_EQ(point_at(g, 10), -1);   // entry 0 has no score
}

TEST(EvaluationGraph, ForgettingScoresFromAnEntry) {
    ScoreTrack t;
    for (int entry = 0; entry < 6; ++entry) record_score(t, entry, entry * 10);
    forget_scores_from(t, 3);
    EXPECT_EQ(score_of(t, 2), 20);
    EXPECT_FALSE(score_of(t, 3).has_value());
    EXPECT_FALSE(score_of(t, 5).has_value());
    record_score(t, 5, 7);
    EXPECT_FALSE(score_of(t, 4).has_value());
    EXPECT_EQ(score_of(t, 5), 7);
    EXPECT_FALSE(score_of(t, -1).has_value());
}

TEST(EvaluationGraph, MoveNumbersUnderTheAxisThinOutOnLongGames) {
    struct Case {
        int entries, first_side;
        double min_spacing;
        std::vector<int> numbers;
        int entry_of_second;  // where the second label sits
    };
    const Case cases[] = {
        {9, WHITE, 1, {1, 2, 3, 4, 5}, 2},        // 200 px for 8 plies: room for every move
        {9, BLACK, 1, {2, 3, 4, 5}, 3},           // Black first: White's move 2 at entry 1
        {81, WHITE, 20, {1, 5, 10, 15, 20, 25, 30, 35, 40}, 8},  // 10 px a move: every fifth
        {801, WHITE, 30, {1, 100, 200, 300, 400}, 198},
    };
    for (const Case &k : cases) {
        GameHistory h = history_of(k.entries, 1);
        h.entries[0].side_to_move = k.first_side;
        const EvaluationGraph g = evaluation_graph(ScoreTrack{}, h, AREA);
        const std::vector<AxisTick> ticks = move_ticks(g, k.min_spacing);
        std::vector<int> numbers;
        for (const AxisTick &t : ticks) numbers.push_back(t.move_number);
        EXPECT_EQ(numbers, k.numbers) << k.entries;
        ASSERT_GE(ticks.size(), 2u);
        EXPECT_DOUBLE_EQ(ticks[1].x, entry_x(g, k.entry_of_second)) << k.entries;
    }
}
