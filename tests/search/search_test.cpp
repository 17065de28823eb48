/*
 * Checks the search with one thread, from whole runs down to single routines. The fixture's run
 * searches a FEN and keeps the result for the test to inspect: scores at the root, the depths
 * completed, the effect of the stop word and the legality of the move. The other tests call the
 * window update, the node search and the move helpers directly, with positions and contexts built
 * by hand. Root scores are from Black's side, so a win for White is negative.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/movegen.h"
#include "search/driver.h"
#include "search/engine.h"
#include "search/hash_table.h"
#include "search/search.h"
#include "search/search_context.h"
#include "engine_fixture.h"

namespace {

// Every test searches with no game history and one thread.
class EngineSearch : public ::testing::Test {
protected:
    void SetUp() override { test_engine().set_threads(1); }

    // Returns the score and leaves best, reliable and the whole run behind, each call overwriting
    // those of the one before. A depth of 0 is the default for runs that only the time should end.
    int run(const std::string &fen, double seconds, bool analysis = false, int depth = 0) {
        last = run_search(test_engine(), fen, limits(seconds, depth, analysis), &stop);
        best = last.result.best;
        reliable = last.result.reliable;
        return last.result.score;
    }
    std::vector<int> completed_depths() const { return last.completed_depths(); }

    SearchRun last;
    std::atomic<int> stop{0};
    Move best;
    bool reliable = false;
};

// A white man on 3 stands on its own king row, where it would have to be a king. The refusal
// returns the position itself as the move, with score 0.
TEST_F(EngineSearch, IllegalPositionIsRefused) {
    Position p;
    int side;
    fen_to_position("W:W3,40:B10", p, side);
    EXPECT_EQ(run("W:W3,40:B10", 1.0), 0);
    EXPECT_EQ(last.result.source, ResultSource::ILLEGAL);
    EXPECT_EQ(best, p);
}

TEST_F(EngineSearch, NoMovesIsALossAtTheRoot) {
    EXPECT_EQ(run("W:W:B10", 1.0), 4000);  // White has no pieces: White has lost
    EXPECT_EQ(run("B:W30:B", 1.0), -4000);
    EXPECT_EQ(last.result.source, ResultSource::NO_MOVES);
}

TEST_F(EngineSearch, TakingTheLastPieceWinsAtPlyOne) {
    // White's only capture, 28x19, leaves Black without pieces one ply below the root: 4000 less 1
    // for the ply, negative because White wins.
    EXPECT_EQ(run("W:W28:B23", 1.0, true, 3), -(4000 - 1));
}

TEST_F(EngineSearch, ForcedCaptureIsUnreliable) {
    run("W:W28,45:B23,1,2", 0.05);
    EXPECT_FALSE(reliable);
    run("W:W31-50:B1-20", 0.05, false, 3);
    EXPECT_TRUE(reliable);
}

TEST_F(EngineSearch, IterationDepths) {
    run("W:W31-50:B1-20", 1000.0, false, 9);
    // Without analysis the search goes up in steps of two; with it, every depth is completed.
    EXPECT_EQ(completed_depths(), (std::vector<int>{1, 3, 5, 7, 9}));
    run("W:W31-50:B1-20", 1000.0, true, 6);
    EXPECT_EQ(completed_depths(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(EngineSearch, StopWordWaitsForDepthFive) {
    // The word is already set when the search starts, yet four iterations finish, so even an
    // immediate stop leaves a move to play.
    stop = 1;
    run("W:W31-50:B1-20", 1000.0, true, 20);
    EXPECT_EQ(completed_depths(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(stop.load(), 0);  // cleared at the end
}

TEST_F(EngineSearch, SearchesAlwaysReturnALegalMove) {
    std::mt19937_64 rng(11);
    for (int game = 0; game < 40; ++game) {
        Position p = start_position();
        int side = WHITE;
        for (int ply = 0; ply < static_cast<int>(rng() % 60); ++ply) {
            MoveList list;
            if (generate_moves(p, side, list) == 0) break;
            p = list.moves[rng() % list.count];
            side ^= 1;
        }
        MoveList list;
        // A finished game has no legal move to return, so it is skipped.
        if (generate_moves(p, side, list) == 0) continue;
        run(position_to_fen(p, side), 0.02);
        bool legal = false;
        for (int i = 0; i < list.count; ++i) legal |= list.moves[i] == best;
        EXPECT_TRUE(legal) << position_to_fen(p, side);
    }
}

// The window is one point wide and moves up by a growing step. The step doubles through 2, 4, 8
// and 16, but the fifth is 30, not 32.
TEST(BoundWindowUpdate, FailingHighNearThreeHundred) {
    BoundWindow w = start_window(274);
    std::vector<int> steps;
    for (int i = 0; i < 5; ++i) {
        update_window(w, w.beta);  // fails high each time: the true score is higher still
        steps.push_back(w.step);
        EXPECT_EQ(w.beta, w.lower + w.step - 1);
        EXPECT_EQ(w.alpha, w.beta - 1);
    }
    EXPECT_EQ(steps, (std::vector<int>{2, 4, 8, 16, 30}));
}

TEST(BoundWindowUpdate, ConvergesOnTheScore) {
    BoundWindow w = start_window(0);
    int probes = 0;
    while (w.lower < w.upper && probes < 100) {
        // The probe only tells on which side of beta the score lies: it fails high for a beta up
        // to 137 and low above. The limit of 100 probes keeps a window that never closes from
        // hanging the test.
        update_window(w, w.beta <= 137 ? 137 : 136);  // a search whose true value is 137
        ++probes;
    }
    EXPECT_EQ(w.lower, 137);
    EXPECT_EQ(w.upper, 137);
}

TEST(Repetition, KingShuffleBackToFourPliesAgoScoresMinusSeven) {
    // White king 46-41-46, black king 5-10-5: the fourth ply returns to the start.
    Position p[5];
    int side;
    fen_to_position("W:WK46,35:BK5,16", p[0], side);
    fen_to_position("B:WK41,35:BK5,16", p[1], side);
    fen_to_position("W:WK41,35:BK10,16", p[2], side);
    fen_to_position("B:WK46,35:BK10,16", p[3], side);
    p[4] = p[0];
    SearchNode nodes[5];
    for (int i = 0; i < 5; ++i) {
        nodes[i].position = p[i];
        nodes[i].side = i % 2 == 0 ? WHITE : BLACK;
        // Counts the plies since the last irreversible move. Node 4 needs all four to reach back
        // to node 0, where the same side is to move; with 3 the run ends at node 1.
        nodes[i].reversible = i;
        nodes[i].parent = i ? &nodes[i - 1] : nullptr;
    }
    std::atomic<int> stop{0};
    SearchContext c;
    // node_search runs here without an engine, so the test itself supplies the weights, stop word,
    // iteration depth and table.
    c.weights = shipped_weights().get();
    c.shared.stop = &stop;
    c.shared.iteration_depth = 3;
    ASSERT_EQ(rebuild_hash_table(c.table, 1), 0);
    EXPECT_EQ(node_search(c, nodes[4], Ply{4}, plies(3), -4000, 4000, true, 0), REPETITION_SCORE);
    nodes[4].reversible = 3;  // a man move in between breaks the run
    EXPECT_NE(node_search(c, nodes[4], Ply{4}, plies(3), -4000, 4000, true, 0), REPETITION_SCORE);
}

TEST(MoveSearches, ForcedCaptureChains) {
    struct Case {
        const char *fen;
        bool forced;
    } cases[] = {
        {"W:W28,45:B23,1,2", true},         // the only capture
        {"W:W31-50:B1-20", false},          // no capture
        {"W:W28,29,45:B23,1,2", false},     // two captures ending differently
    };
    for (const Case &c : cases) {
        Position p;
        int side;
        fen_to_position(c.fen, p, side);
        EXPECT_EQ(is_forced_move(p, static_cast<Colour>(side)), c.forced) << c.fen;
    }
}

TEST(MoveSearches, DatabaseDrawScoresByMaterial) {
    struct Case {
        const char *fen;
        // The values fit a count of 2 for a man and 3 for a king, Black's less White's, plus 1,
        // negated when White is to move. For the two kings and a man against one man: 2 - 8 + 1 =
        // -5.
        int score;
    } cases[] = {{"B:W40:B10", 1}, {"W:W40:B10", -1}, {"B:W40:B10,11", 3}, {"W:W40:B10,11", -3},
                 {"B:WK40,K41,45:B10", -5}, {"W:WK40,K41,45:B10", 5}};
    for (const Case &c : cases) {
        Position p;
        int side;
        fen_to_position(c.fen, p, side);
        EXPECT_EQ(database_draw_score(p, static_cast<Colour>(side)), c.score) << c.fen;
    }
}

}  // namespace
