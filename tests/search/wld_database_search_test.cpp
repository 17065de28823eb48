// The search with our own 2 to 4 piece database finds the database's result
// in endings where the search alone, at the same depth, does not.

#include <gtest/gtest.h>

#include <cstdlib>

#include "egdb/open_database.h"
#include "search/engine_internals.h"
#include "search/search_context.h"
#include "engine_fixture.h"

namespace {

// Opens the set the build writes into a fresh engine's descriptor, as the
// start-up hands it over.
struct DatabaseEngine {
    std::unique_ptr<Engine> engine;
    EgdbDriver *handle = nullptr;

    explicit DatabaseEngine(bool with_database, const char *dir = TARNWICK_WLD_DIR) {
        EngineConfig config;
        config.hash_mb = 4;
        config.created_threads = 1;
        config.book_mode = 0;
        config.weights = shipped_weights();
        config.network = run_network();
        engine = std::make_unique<Engine>(config);
        if (!with_database) return;
        handle = open_database("", 16, dir, nullptr);
        if (!handle) throw std::runtime_error(std::string("cannot open the set in ") + dir);
        WldDescriptor &d = engine_context(*engine).db;
        d.handle = handle;
        d.kind = handle->get_kind();
        handle->get_pieces(&d.max_pieces, &d.max_pieces_one_side);
        d.idx1_flag = d.kind == EGDB_WLD_IDX1;
        engine_context(*engine).db_status = DB_STATUS_IN_USE;
    }
    ~DatabaseEngine() {
        engine.reset();
        delete handle;
    }
    int score(const char *fen, int depth) { return run_search(*engine, fen, fixed_depth_limits(depth)).result.score; }
};

TEST(WldDatabaseSearch, FindsTheDatabasesResultWhereTheSearchAloneDoesNot) {
    struct Case {
        const char *fen;
        const char *value;  // the solver's, for the side to move
    } cases[] = {
        {"W:WK47:BK10,K15,K20", "loss in 6"},  // three kings against one off the long diagonal
        {"B:W40,K46:BK10,K15", "win in 7"},
        {"W:W28,33:BK3,K10", "loss in 8"},
        {"W:W26,27:B5,K14", "loss in 18"},
    };
    DatabaseEngine alone(false), with(true);
    for (const Case &c : cases) {
        // Scores from Black's point of view: Black wins every one of them.
        const int without = alone.score(c.fen, 3);
        const int found = with.score(c.fen, 3);
        EXPECT_LT(without, 2000) << c.fen << " (" << c.value << ")";
        EXPECT_GE(found, 2000) << c.fen << " (" << c.value << ")";
    }
    EXPECT_GT(engine_context(*with.engine).shared.db_probes.load(), 0u);
    EXPECT_EQ(engine_context(*alone.engine).shared.db_probes.load(), 0u);
}

// The same with a larger set than the build makes (5 or 6 pieces, written
// by `egdb write`), named by TARNWICK_LARGE_WLD_DIR; skipped without it.
TEST(WldDatabaseSearch, LargerSetFindsResultsTheSearchAloneMisses) {
    const char *dir = std::getenv("TARNWICK_LARGE_WLD_DIR");
    if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "TARNWICK_LARGE_WLD_DIR names no 5 or 6 piece set";
    // Six-piece files are read from the disk only at nodes with more than two
    // plies left (nearer the leaves the search takes cached blocks only), so
    // their endings are searched one ply deeper.
    struct Case {
        const char *fen;
        int pieces;
        int winner;  // +1 Black, -1 White
        const char *value;  // the solver's, for the side to move
    } cases[] = {
        {"B:W33,37,45:B9,44", 5, +1, "win in 21"},
        {"W:W39,41,44:B3,11", 5, -1, "win in 23"},
        {"B:W34,40,44:B6,K47", 5, +1, "win in 21"},
        {"W:WK10,46:B6,11,20", 5, -1, "win in 25"},
        {"W:W35,44:B6,8,26", 5, +1, "loss in 30"},
        {"W:WK2,47:BK5,K10,K20,K48", 6, +1, "loss in 14"},
        {"W:W38,K3:B1,34,45,K25", 6, +1, "loss in 24"},
        {"W:W7,37,K5,K23:B38,K47", 6, -1, "win in 21"},
        {"W:W8,35:B24,32,K1,K9", 6, +1, "loss in 22"},
        {"W:W18,19,K34:B7,31,36", 6, -1, "win in 17"},
        {"B:W13,38,49:B31,40,K17", 6, +1, "win in 19"},
    };
    DatabaseEngine alone(false), with(true, dir);
    int max_pieces = 0, one_side = 0;
    with.handle->get_pieces(&max_pieces, &one_side);
    int tried = 0;
    for (const Case &c : cases) {
        if (c.pieces > max_pieces) continue;
        ++tried;
        const int depth = c.pieces <= 5 ? 3 : 4;
        const int without = alone.score(c.fen, depth) * c.winner;
        const int found = with.score(c.fen, depth) * c.winner;
        EXPECT_LT(without, 2000) << c.fen << " (" << c.value << ")";
        EXPECT_GE(found, 2000) << c.fen << " (" << c.value << ")";
    }
    EXPECT_GE(tried, 5);
}

TEST(WldDatabaseSearch, DatabaseDrawIsAnOddScore) {
    DatabaseEngine with(true);
    // The lone king holds the long diagonal: a draw, scored by the balance.
    const int s = with.score("W:WK46:BK10,K15,K20", 4);
    EXPECT_EQ(s, 3);
}

}  // namespace
