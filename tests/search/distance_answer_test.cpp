// The engine answers a won or lost position the distance database covers
// with the database's move, text and score instead of a search, and the
// reply to ponder on likewise; without that database it searches.

#include <gtest/gtest.h>

#include "../egdb/raw_value_drivers.h"
#include "egdb/open_database.h"
#include "search/engine_internals.h"
#include "search/search_context.h"
#include "engine_fixture.h"

namespace {

// An engine with the 2 to 4 piece set the build writes and, when asked, a
// distance database over the solver's values, as the start-up hands them over.
struct DistanceEngine {
    std::unique_ptr<Engine> engine;
    EgdbDriver *wld = nullptr;
    EgdbDriver *dtw = nullptr;

    explicit DistanceEngine(bool with_distances) {
        EngineConfig config;
        config.hash_mb = 4;
        config.created_threads = 1;
        config.book_mode = 0;
        config.weights = shipped_weights();
        config.network = run_network();
        engine = std::make_unique<Engine>(config);
        wld = open_database("", 16, TARNWICK_WLD_DIR, nullptr);
        if (!wld) throw std::runtime_error("cannot open the 2 to 4 piece set");
        SearchContext &c = engine_context(*engine);
        c.db.handle = wld;
        c.db.kind = wld->get_kind();
        wld->get_pieces(&c.db.max_pieces, &c.db.max_pieces_one_side);
        c.db.idx1_flag = c.db.kind == EGDB_WLD_IDX1;
        c.db_status = DB_STATUS_IN_USE;
        if (!with_distances) return;
        dtw = open_raw_value_driver(EGDB_DTW, TARNWICK_EGDB_DIR, 4);
        c.auxiliary.handle = dtw;
        c.auxiliary.kind = EGDB_DTW;
        c.auxiliary.pieces = 4;
    }
    ~DistanceEngine() {
        engine.reset();
        delete wld;
        delete dtw;
    }
};

SearchLimits one_second() {
    SearchLimits l;
    l.time_per_move = 1.0;
    l.book = false;
    return l;
}

TEST(DistanceAnswer, WonPositionIsAnsweredByTheDatabaseWithoutASearch) {
    DistanceEngine with(true);
    const SearchRun run = run_search(*with.engine, "B:W40,K46:BK10,K15", one_second());
    EXPECT_EQ(run.result.source, ResultSource::DATABASE);
    EXPECT_EQ(run.result.score, 3993);
    EXPECT_TRUE(run.result.reliable);
    EXPECT_NE(run.result.answer_text.find(" (black wins in 7)*"), std::string::npos) << run.result.answer_text;
    EXPECT_TRUE(run.infos.empty());
    Position p;
    int side = 0;
    fen_to_position("B:W40,K46:BK10,K15", p, side);
    Move predicted;
    std::string text;
    ASSERT_EQ(with.engine->ponder_answer(p, static_cast<Colour>(side), &predicted, &text), 0);
    EXPECT_EQ(predicted, run.result.best);
    EXPECT_EQ(text, run.result.answer_text);
}

TEST(DistanceAnswer, DrawnPositionOrNoDistanceDatabaseMeansASearch) {
    DistanceEngine with(true), without(false);
    SearchLimits depth = fixed_depth_limits(3);
    EXPECT_EQ(run_search(*with.engine, "W:WK46:BK10,K15,K20", depth).result.source, ResultSource::SEARCH);
    const SearchRun won = run_search(*without.engine, "B:W40,K46:BK10,K15", depth);
    EXPECT_EQ(won.result.source, ResultSource::SEARCH);
    EXPECT_FALSE(won.infos.empty());
}

}  // namespace
