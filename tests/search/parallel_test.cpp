/*
 * Checks the search with several threads on the shared test engine: when split points open, how a
 * cutoff found by one thread reaches another, and that a stopped search still gives a legal move
 * and leaves its helpers parked. Some tests run whole searches through the fixture; others wake
 * the workers, set up split data by hand and must undo their changes to the engine's context
 * before they park the workers again. The rest cover the move predicted for pondering, the order
 * of root scores and which iteration a stopped search reports.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "board/fen.h"
#include "board/movegen.h"
#include "search/engine_internals.h"
#include "search/allscores.h"
#include "search/engine.h"
#include "search/hash_table.h"
#include "search/parallel.h"
#include "search/search_context.h"
#include "engine_fixture.h"
#include "search_node_fixture.h"

namespace {

// The test engine has four threads whatever the machine has.
class Parallel : public ::testing::Test {
protected:
    void TearDown() override { test_engine().set_threads(1); }

    Move search(const char *fen, int threads, int depth, bool allscores = false) {
        test_engine().set_threads(threads);
        last = run_search(test_engine(), fen, limits(1000.0, depth, true, allscores), &stop);
        return last.result.best;
    }

    // Helpers may need a moment to park after a search has returned, so this polls up to 200 times
    // with 5 ms between, about a second, before it gives up.
    bool parked_soon() {
        for (int i = 0; i < 200; ++i) {
            if (all_workers_parked(engine_context(test_engine()))) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // The shared engine may already have counted splits of earlier tests, so only the difference
    // between two readings counts.
    std::uint64_t splits_opened() { return engine_context(test_engine()).pool.splits_opened.load(); }

    std::atomic<int> stop{0};
    SearchRun last;
};

const char *MIDDLE_GAME = "W:W26,27,28,29,31,32,33,36,37,38,39,40,42,43,44,45,47:B3,4,7,8,9,10,12,13,14,15,16,17,18,19,20,23,24,25";

TEST_F(Parallel, SplitPointsOpenOnlyWithSeveralThreads) {
    const std::uint64_t before = splits_opened();
    search(MIDDLE_GAME, 1, 9);
    EXPECT_EQ(splits_opened(), before);
    search(MIDDLE_GAME, 2, 9);
    EXPECT_GT(splits_opened(), before);
    EXPECT_TRUE(parked_soon());
}

// A node of the middle-game position with its moves in generation order.
struct MiddleGameNode {
    SearchNode node;
    MoveList list;
    // Stays the identity, so a move's place in the search order is also its index in list. Split
    // points and requests keep pointers to node, list and order: this object must outlive them.
    int order[MAX_MOVES];
    MiddleGameNode() : node(node_of(MIDDLE_GAME)) {
        generate_moves(node.position, node.side, list);
        for (int i = 0; i < list.count; ++i) order[i] = i;
    }
};

TEST(SplitRule, NeedsTwoThreadsFourPliesAndTwoMoves) {
    EXPECT_TRUE(split_allowed(2, plies(4), 2));
    EXPECT_FALSE(split_allowed(2, plies(4), 1));
    EXPECT_FALSE(split_allowed(1, plies(4), 5));
    EXPECT_FALSE(split_allowed(2, plies(4) - eighths(1), 5));
}

TEST_F(Parallel, ThreadWithThirtyTwoSplitPointsSearchesAlone) {
    const MiddleGameNode m;
    SearchContext &c = engine_context(test_engine());
    wake_workers(c, 2);
    c.shared.thread[0].splits_open = MAX_SPLITS_PER_THREAD;
    // 40 eighths are five plies, enough for split_allowed, so the refusal comes from the full
    // count of open split points.
    SplitRequest q{&m.node, &m.list, m.order, 0, Ply{1}, eighths(40), true, false, false, -10, 10, -4001, 0};
    EXPECT_FALSE(offer_split(c, q, 0));
    // Left at the maximum, the count would keep thread 0 from splitting in later searches of the
    // same engine.
    c.shared.thread[0].splits_open = 0;
    park_workers(c);
}

TEST_F(Parallel, CutoffByTheJoinedThreadStopsTheOwner) {
    const MiddleGameNode m;
    SearchContext &c = engine_context(test_engine());
    wake_workers(c, 2);
    SplitPoint sp;
    sp.node = &m.node;
    sp.moves = &m.list;
    sp.order = m.order;
    sp.move_count = m.list.count;
    sp.next_move = 3;
    sp.depth = plies(2);
    sp.beta = 10;
    // One below the lowest game-end score, -4000, so the first result recorded replaces it.
    sp.best = -4001;
    sp.owner = 0;
    for (auto &j : sp.joined) j = 0;
    sp.joined[1] = 1;
    sp.workers = 2;
    // Thread 1 reports 25 for move 2. That is not below beta 10, so the split point stops and
    // thread 0, its owner, counts as cancelled.
    record_split_result(c, sp, 1, 25, 2);  // the joined thread finds a cutoff
    EXPECT_EQ(sp.best.load(), 25);
    EXPECT_EQ(sp.best_move.load(), 2);
    EXPECT_TRUE(sp.stop.load());
    EXPECT_TRUE(cancelled(c, 0));
    search_split_point(c, sp, 0);  // the owner takes no further move
    EXPECT_EQ(sp.next_move.load(), 3);
    EXPECT_EQ(sp.workers.load(), 1);
    // The cancel mark belongs to the engine, not to sp, and would otherwise still stand when
    // thread 0 searches next.
    c.shared.thread[0].cancelled = 0;
    park_workers(c);
}

TEST_F(Parallel, StoppedAtRandomMomentsEverySearchEndsWithALegalMove) {
    std::mt19937_64 rng(3);
    for (int threads : {2, 4}) {
        for (int round = 0; round < 12; ++round) {
            Position p;
            int side;
            fen_to_position(MIDDLE_GAME, p, side);
            MoveList list;
            generate_moves(p, side, list);
            // Needed in each round: if a search ended before its stopper woke, the stopper's 1
            // would still be there and stop the next search early.
            stop = 0;
            const int delay = static_cast<int>(rng() % 40);
            std::thread stopper([this, delay] {
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                stop = 1;
            });
            const Move best = search(MIDDLE_GAME, threads, 40);
            stopper.join();
            bool legal = false;
            // A Move is the position after the move, so being equal to a generated one is what
            // makes it legal.
            for (int i = 0; i < list.count; ++i) legal |= list.moves[i] == best;
            EXPECT_TRUE(legal) << threads << " threads, stop after " << delay << " ms";
            EXPECT_TRUE(parked_soon());
        }
    }
}

TEST(Ponder, SingleReplyWithoutSearch) {
    Position p;
    int side;
    fen_to_position("B:W28:B23,1", p, side);  // black must take 28
    Engine &engine = test_engine();
    // The node count serves as a marker: a search would change it, so finding 12345 again shows
    // that the answer came without one.
    engine_context(engine).shared.thread[0].nodes.value = 12345;
    Move predicted;
    std::string book_text;
    ASSERT_EQ(engine.ponder_answer(p, static_cast<Colour>(side), &predicted, &book_text), 0);
    MoveList list;
    ASSERT_EQ(generate_moves(p, side, list), 1);
    EXPECT_EQ(predicted, list.moves[0]);
    EXPECT_EQ(engine_context(engine).shared.thread[0].nodes.get(), 12345u);
}

TEST(Ponder, DeepTableEntryGivesTheMove) {
    Engine &engine = test_engine();
    engine.apply_settings();
    engine.clear_table();
    const Position p = start_position();
    // The entry names its move by index in generation order, here 6, which is why the prediction
    // must be list.moves[6].
    store_hash(engine_context(engine).table, hash_key(p, WHITE), 0, plies(8), 6, BOUND_EXACT);
    engine_context(engine).shared.thread[0].nodes.value = 777;
    Move predicted;
    std::string book_text;
    ASSERT_EQ(engine.ponder_answer(p, WHITE, &predicted, &book_text), 0);
    MoveList list;
    generate_moves(p, WHITE, list);
    EXPECT_EQ(predicted, list.moves[6]);
    EXPECT_EQ(engine_context(engine).shared.thread[0].nodes.get(), 777u);
}

// Scores are from Black's side: Black's list starts with the highest, White's with the lowest.
// With 5, 9, 5, 9 Black gets the indices 1, 3, 0, 2 and White 0, 2, 1, 3, equal scores staying in
// index order.
TEST(Allscores, EqualScoresKeepTheirOrder) {
    std::vector<AllscoresRecord> r(4);
    const int scores[] = {5, 9, 5, 9};
    for (int i = 0; i < 4; ++i) {
        r[i].score = scores[i];
        r[i].index = i;
    }
    auto black = r;
    sort_allscores(black, BLACK);
    EXPECT_EQ((std::vector<int>{black[0].index, black[1].index, black[2].index, black[3].index}),
              (std::vector<int>{1, 3, 0, 2}));
    sort_allscores(r, WHITE);
    EXPECT_EQ((std::vector<int>{r[0].index, r[1].index, r[2].index, r[3].index}), (std::vector<int>{0, 2, 1, 3}));
}

TEST_F(Parallel, StopDuringDepthNineShowsDepthEight) {
    test_engine().set_threads(1);
    SearchTask task;
    task.position = start_position();
    task.side = WHITE;
    task.limits = limits(1000.0, 20, true, true);
    task.stop = &stop;
    std::vector<SearchInfo> infos;
    task.on_info = [&](const SearchInfo &info) {
        infos.push_back(info);
        // Set from inside the callback, so the word is there before depth 9 can finish, whatever
        // the speed of the machine.
        if (info.depth == 8) stop = 1;
    };
    const SearchResult r = test_engine().search(task);
    ASSERT_FALSE(infos.empty());
    EXPECT_EQ(infos.back().depth, 8);
    EXPECT_EQ(infos.back().kind, InfoKind::ALLSCORES);
    // The result is depth 8's: its best move and score, with the line after it.
    EXPECT_EQ(r.last.depth, 8);
    EXPECT_EQ(r.best, infos.back().scores.front().move);
    EXPECT_EQ(r.score, infos.back().scores.front().score);
    EXPECT_FALSE(r.last.pv.empty());
}

}  // namespace
