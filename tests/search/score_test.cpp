/*
 * Checks that scores for a finished game stay ordered by distance, survive the hash table
 * unchanged and never overlap the scores given to database wins and losses. The search depends on
 * all three, since it compares such scores with each other and tells them apart by size alone.
 */
#include <gtest/gtest.h>

#include "board/fen.h"
#include "egdb/egdb_driver.h"
#include "eval/evaluate.h"
#include "search/hash_table.h"
#include "search/score.h"
#include "engine_fixture.h"

namespace {

// Both ends of the range are here, because a packing or ordering error would show first at the
// largest distances.
const Ply DISTANCES[] = {Ply{0}, Ply{1}, Ply{2}, MAX_SEARCH_PLY, Ply{MAX_PLY.count - 1}};

TEST(GameEndScores, ANearerEndScoresFurtherFromADrawAndTheSidesMirrorEachOther) {
    for (const Ply d : DISTANCES) {
        // The search negates a child's score: a loss of the side to move is
        // the win of the side that moved into it.
        EXPECT_EQ(-loss_in(d), win_in(d)) << d.count;
        // Nothing is nearer than ply 0, and the step below would make a negative distance.
        if (d == Ply{0}) continue;
        const Ply nearer{d.count - 1};
        EXPECT_GT(win_in(nearer), win_in(d)) << d.count;
        EXPECT_LT(loss_in(nearer), loss_in(d)) << d.count;
    }
}

TEST(GameEndScores, EveryDistanceComesBackFromTheTableWithEachBound) {
    HashTable table;
    ASSERT_EQ(rebuild_hash_table(table, 1), 0);
    const Position p = start_position();
    for (const Ply d : DISTANCES) {
        for (const int score : {win_in(d), loss_in(d)}) {
            for (const int bound : {BOUND_EXACT, BOUND_UPPER, BOUND_LOWER}) {
                // Many of these scores share a key, as only the side to move varies with the ply,
                // so each entry is read back before the next store.
                const HashKey key = hash_key(p, d.count % 2 ? BLACK : WHITE);
                store_hash(table, key, score, plies(3), 1, bound);
                HashEntry e;
                ASSERT_TRUE(probe_hash(table, key, e));
                EXPECT_EQ(entry_score(e.data), score) << "ply " << d.count;
                EXPECT_EQ(entry_bound(e.data), bound) << "ply " << d.count;
            }
        }
    }
}

TEST(GameEndScores, AreBeyondEveryDatabaseWinOrLoss) {
    // The fewer the pieces, the higher the database's win score: the smallest
    // endings bound it from above.
    const char *fens[] = {"W:WK40:BK10", "B:WK40:BK10", "W:W40:B10", "B:W45:B6", "W:WK40,45:BK10", "W:W31-35:B16-20"};
    for (const char *fen : fens) {
        Position p;
        int side = WHITE;
        ASSERT_EQ(fen_to_position(fen, p, side), 0) << fen;
        for (const int value : {WLD_WIN, WLD_LOSS}) {
            PieceCounts pc;
            fill_piece_counts(p, pc);
            // The value is handed in, not looked up, so no database is needed and both results are
            // tried whatever the position's real one is.
            const int score = evaluate_with_database(*shipped_weights(), p, side, value, pc);
            EXPECT_LT(score, win_in(MAX_PLY)) << fen;
            EXPECT_GT(score, loss_in(MAX_PLY)) << fen;
        }
    }
}

}  // namespace
