// The search with a database driver that answers from a table the test
// controls: which nodes probe, with which lookup kind, and what the scores
// become.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "board/fen.h"
#include "board/movegen.h"
#include "search/engine_internals.h"
#include "search/search.h"
#include "search/search_context.h"
#include "engine_fixture.h"
#include "search_node_fixture.h"

namespace {

struct Lookup {
    Position position;
    int side;
    int conditional;
};

// Answers every lookup with one value and records the calls.
struct FakeDatabase {
    struct Driver final : EgdbDriver {
        explicit Driver(FakeDatabase &d) : db(d) {}
        int lookup(const Position &p, int side, int conditional) override {
            db.calls.push_back({p, side, conditional});
            return db.value;
        }
        FakeDatabase &db;
    };
    int value = WLD_DRAW;
    std::vector<Lookup> calls;
    Driver driver{*this};

    bool probed(const Position &p) const {
        for (const Lookup &l : calls)
            if (l.position == p) return true;
        return false;
    }
};

// A context with the fake database of `max_pieces` pieces, one thread.
struct ProbeContext {
    FakeDatabase fake;
    std::unique_ptr<SearchContext> c = std::make_unique<SearchContext>();
    std::atomic<int> stop{0};

    explicit ProbeContext(int max_pieces) {
        c->weights = shipped_weights().get();
        c->db.handle = &fake.driver;
        c->db.max_pieces = max_pieces;
        c->db.max_pieces_one_side = 5;
        c->db.idx1_flag = true;
        c->shared.stop = &stop;
        c->shared.iteration_depth = 3;
        rebuild_hash_table(c->table, 1);
    }
    int search(const char *fen, int depth, int limit) {
        const SearchNode n = node_of(fen);
        c->shared.probe_depth_limit = limit;
        return node_search(*c, n, Ply{1}, eighths(depth), -4000, 4000, false, 0);
    }
    const Lookup &first() const { return fake.calls.at(0); }
};

TEST(ProbeDepthLimit, FollowsPiecesAtTheRootAndTheDatabaseSize) {
    struct Case {
        int pieces, database, limit;
    } cases[] = {
        {13, 6, 1},  {12, 6, 2},  {4, 6, 2},   {20, 7, 1},  {17, 7, 4},  {30, 8, -1},
        {19, 9, 5},  {18, 8, 5},  {40, 5, -5}, {40, 0, -5}, {10, 10, -5},
    };
    for (const Case &k : cases)
        EXPECT_EQ(probe_depth_limit(k.pieces, k.database), k.limit) << k.pieces << " pieces, " << k.database;
}

TEST(ProbeDepthLimit, EachSearchSetsItFromItsRoot) {
    FakeDatabase fake;
    Engine &engine = test_engine();
    engine.set_threads(1);
    WldDescriptor &db = engine_context(engine).db;
    db.handle = &fake.driver;
    db.max_pieces = 6;
    db.max_pieces_one_side = 5;
    run_search(engine, "W:W31-50:B1-20", limits(1000.0, 1, true));  // 40 pieces
    EXPECT_EQ(engine_context(engine).shared.probe_depth_limit, 14 - 40);
    run_search(engine, "W:W40,45:B10", limits(1000.0, 1, true));  // 3 pieces
    EXPECT_EQ(engine_context(engine).shared.probe_depth_limit, 2);
    db = WldDescriptor{};
    run_search(engine, "W:W40,45:B10", limits(1000.0, 1, true));
    EXPECT_EQ(engine_context(engine).shared.probe_depth_limit, -5);
}

TEST(DatabaseProbes, CacheOnlyLookupsUpToEightTimesTheLimit) {
    struct Case {
        int depth, limit, conditional;
    } cases[] = {{16, 2, 1}, {24, 2, 0}, {8, 1, 1}, {9, 1, 0}, {40, 5, 1}, {16, -5, 0}};
    for (const Case &k : cases) {
        ProbeContext p(6);
        p.search("W:W40,45:B10", k.depth, k.limit);
        ASSERT_FALSE(p.fake.calls.empty());
        EXPECT_EQ(p.first().conditional, k.conditional) << "depth " << k.depth << ", limit " << k.limit;
    }
}

TEST(DatabaseProbes, DrawsScoreByMaterialAndEndTheSearch) {
    ProbeContext p(6);
    // White to move, a man up: the database says draw, 3 for the side with the man more...
    EXPECT_EQ(p.search("W:W40,45:B10", 24, 2), 3);
    EXPECT_EQ(p.fake.calls.size(), 1u);  // ...at once, without searching the moves
    ProbeContext equal(6);
    EXPECT_EQ(equal.search("B:W40:B10", 24, 2), 1);
}

TEST(DatabaseProbes, OutOfRangeOrCaptureNodesDoNotProbe) {
    ProbeContext small(2);  // three pieces are beyond a two-piece database
    small.search("W:W40,45:B10", 8, 2);
    EXPECT_TRUE(small.fake.calls.empty());
    ProbeContext capture(6);  // white must take 23: a capture node is never probed
    Position root;
    int side;
    fen_to_position("W:W28,45:B23", root, side);
    ASSERT_TRUE(has_capture(root, WHITE));
    capture.search("W:W28,45:B23", 8, 2);
    EXPECT_FALSE(capture.fake.probed(root));
}

TEST(DatabaseProbes, TrustRuleOfTheCompressedKind) {
    // Seven pieces with kings on both sides: the node may be probed only when
    // the side not to move has no capture.
    const char *quiet = "W:WK46,K50,45,39:BK5,1,2";
    const char *threat = "W:WK46,K50,28,39:BK5,33,1";  // black could take if it were to move
    ProbeContext q(8), t(8);
    Position pq, pt;
    int side;
    fen_to_position(quiet, pq, side);
    fen_to_position(threat, pt, side);
    ASSERT_FALSE(has_capture(pq, WHITE));
    ASSERT_FALSE(has_capture(pq, BLACK));
    ASSERT_FALSE(has_capture(pt, WHITE));
    ASSERT_TRUE(has_capture(pt, BLACK));
    q.search(quiet, 16, 2);
    t.search(threat, 16, 2);
    EXPECT_TRUE(q.fake.probed(pq));
    EXPECT_FALSE(t.fake.probed(pt));
    // Without the compressed kind's flag both are probed.
    ProbeContext plain(8);
    plain.c->db.idx1_flag = false;
    plain.search(threat, 16, 2);
    EXPECT_TRUE(plain.fake.probed(pt));
}

}  // namespace
