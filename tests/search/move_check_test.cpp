// After a search in a database position the engine checks its move with the
// resolving search: a move that throws away the database's win or draw is
// replaced by the first move that keeps it, the score stays the search's.
// The search here sees no database values (every lookup it makes may only
// use the cache, and this database has nothing cached), so a shallow search
// plays the moves the evaluation likes.

#include <gtest/gtest.h>

#include "../egdb/raw_value_drivers.h"
#include "board/movegen.h"
#include "egdb/open_database.h"
#include "egdb/position_index.h"
#include "egdbsolve/slice_catalogue.h"
#include "search/engine_internals.h"
#include "search/search_context.h"
#include "engine_fixture.h"

namespace {

// The set the build writes, with nothing in its cache: lookups that may not
// read the disk find nothing.
struct UncachedDatabase {
    struct Driver final : EgdbDriver {
        int lookup(const Position &p, int side, int conditional) override {
            return conditional ? WLD_NOT_CACHED : real->lookup(p, side, 0);
        }
        int get_kind() override { return real->get_kind(); }
        int get_pieces(int *max, int *one_side) override { return real->get_pieces(max, one_side); }
    };
    static EgdbDriver *real;
    Driver handle;
};
EgdbDriver *UncachedDatabase::real = nullptr;

int solved(EgdbDriver *values, const Position &p, int side) {
    const ValueCode v = raw_value(values, p, side);
    return is_draw(v) ? WLD_DRAW : is_win(v) ? WLD_WIN : WLD_LOSS;
}

TEST(MoveCheck, SearchMoveThatThrowsAwayTheDatabaseResultIsReplacedUnlessTheGameIsFast) {
    UncachedDatabase::real = open_database("", 16, TARNWICK_WLD_DIR, nullptr);
    ASSERT_NE(UncachedDatabase::real, nullptr);
    EgdbDriver *values = open_raw_value_driver(EGDB_WLD_IDX1, TARNWICK_EGDB_DIR, 4);
    UncachedDatabase db;
    EngineConfig config;
    config.hash_mb = 4;
    config.created_threads = 1;
    config.book_mode = 0;
    config.weights = shipped_weights();
    config.network = run_network();
    Engine engine(config);
    SearchContext &c = engine_context(engine);
    c.db.handle = &db.handle;
    c.db.kind = db.handle.get_kind();
    db.handle.get_pieces(&c.db.max_pieces, &c.db.max_pieces_one_side);
    c.db_status = DB_STATUS_IN_USE;

    int replaced = 0, checked = 0;
    const Material m{2, 0, 1, 0};  // two black men against a white man: wins and draws to throw away
    for (std::uint64_t i = 11; i < slice_size(m) && replaced < 5; i += 97) {
        SearchTask task;
        task.position = index_to_position(i, m);
        task.side = BLACK;
        const int r = solved(values, task.position, BLACK);
        MoveList moves;
        if (r == WLD_LOSS || generate_moves(task.position, BLACK, moves) < 2) continue;
        const int keeps = r == WLD_WIN ? WLD_LOSS : WLD_DRAW;
        int first = -1;
        for (int k = 0; k < moves.count && first < 0; ++k)
            if (solved(values, moves.moves[k], WHITE) == keeps) first = k;
        task.limits = fixed_depth_limits(1);
        const SearchResult result = engine.search(task);
        ++checked;
        const Move &played = result.database_replaced ? result.search_choice : result.best;
        const bool throws_away = solved(values, played, WHITE) != keeps;
        ASSERT_EQ(result.database_replaced, throws_away) << position_to_fen(task.position, BLACK);
        if (!throws_away) continue;
        ++replaced;
        EXPECT_EQ(result.best, moves.moves[first]) << position_to_fen(task.position, BLACK);
        // A fast game whose hard limit is below a second keeps the search's move.
        task.limits.time_per_move = 0.1;
        task.limits.fast = true;
        const SearchResult fast = engine.search(task);
        EXPECT_FALSE(fast.database_replaced);
        EXPECT_EQ(fast.best, result.search_choice) << position_to_fen(task.position, BLACK);
    }
    EXPECT_EQ(replaced, 5) << "after " << checked << " positions";
    c.db = WldDescriptor{};
    delete values;
    delete UncachedDatabase::real;
}

}  // namespace
