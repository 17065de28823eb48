// The resolving search: its value algebra against the tables it is built
// from, its values against the solver's wherever a capture is pending, its
// limits and repetitions, and the check of the engine's move.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "board/move_text.h"
#include "egdb/position_index.h"
#include "egdb/resolve_wld.h"
#include "egdb/wld_algebra.h"
#include "egdbsolve/slice_catalogue.h"
#include "resolve_test_support.h"

namespace {

constexpr int U = WLD_UNKNOWN;
constexpr int N = WLD_NOT_IN_DATABASE;

TEST(WldAlgebra, NegationCombinationCutOffAndImprovementFollowTheirTables) {
    const int values[] = {1, 5, 3, U, N, 4, 2};
    const int negated[] = {2, 4, 3, U, N, 5, 1};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(wld_negate(values[i]), negated[i]) << values[i];

    // Rows: best; columns: v = 1, 5, 3, 0 or -2, 4, 2. 'v' and 'b' stand
    // for the new value and the old best themselves.
    const int V = 100, B = 101;
    const struct {
        int best;
        int row[6];
    } table[] = {
        {1, {1, 1, 1, 1, 1, 1}}, {5, {1, 5, 5, 5, 5, 5}}, {3, {1, 5, 3, 5, 3, 3}},
        {4, {1, 5, 3, V, 4, 4}}, {2, {1, 5, 3, V, 4, 2}}, {U, {1, 5, 5, B, B, B}},
        {N, {1, 5, 5, B, B, B}},
    };
    const int columns[][2] = {{1, 1}, {5, 5}, {3, 3}, {U, N}, {4, 4}, {2, 2}};
    for (const auto &r : table)
        for (int c = 0; c < 6; ++c)
            for (int v : columns[c]) {
                const int expected = r.row[c] == V ? v : r.row[c] == B ? r.best : r.row[c];
                EXPECT_EQ(wld_combine(r.best, v), expected) << "best " << r.best << " v " << v;
            }

    // Cut-off: which child values reach each beta.
    const struct {
        int beta;
        std::vector<int> cutting;
    } cuts[] = {
        {2, {1, 5, 3, U, N, 4, 2}}, {1, {1}},          {5, {5, 1}}, {3, {3, 5, 1}},
        {4, {1, 5, 3, 4}},          {U, {1, 5, 3, U, N, 4}}, {N, {1, 5, 3, U, N, 4}},
    };
    for (const auto &c : cuts)
        for (int v : values) {
            const bool expected = std::find(c.cutting.begin(), c.cutting.end(), v) != c.cutting.end();
            EXPECT_EQ(wld_cuts_off(v, c.beta), expected) << "v " << v << " beta " << c.beta;
        }

    // Improvement: which best values raise each alpha.
    const struct {
        int alpha;
        std::vector<int> raising;
    } raises[] = {
        {1, {}}, {5, {1}}, {3, {5, 1}}, {2, {1, 5, 3, U, N, 4}}, {4, {1, 5, 3, U, N, 4}},
        {U, {1, 5, 3, 4}}, {N, {1, 5, 3, 4}},
    };
    for (const auto &r : raises)
        for (int best : values) {
            const bool expected = std::find(r.raising.begin(), r.raising.end(), best) != r.raising.end();
            EXPECT_EQ(wld_improves(best, r.alpha), expected) << "best " << best << " alpha " << r.alpha;
        }
}

class ResolveWld : public ::testing::Test {
protected:
    static void SetUpTestSuite() { set = new SolvedSet; }
    static void TearDownTestSuite() { delete set; }
    void SetUp() override { ASSERT_NE(set->wld, nullptr) << "the 2 to 4 piece set is missing: build wld_database"; }
    static SolvedSet *set;
};
SolvedSet *ResolveWld::set = nullptr;

TEST_F(ResolveWld, QuietPositionIsItsLookupAfterOneNode) {
    WldDescriptor d = descriptor_for(set->wld);
    ResolveSearch s = unlimited_search();
    for (const char *fen : {"W:WK47:BK10,K15,K20", "B:W40,K46:BK10,K15", "W:WK3,K48:BK22,K16", "W:W28,33:BK3,K10"}) {
        int side = 0;
        const Position p = position_of(fen, side);
        ASSERT_FALSE(has_capture(p, side)) << fen;
        EXPECT_EQ(resolve_wld(d, s, p, side), set->solved(p, side)) << fen;
        EXPECT_EQ(s.node_count, 1u) << fen;
    }
}

TEST_F(ResolveWld, ForcedCaptureIntoTheDatabaseResolvesAtDepthOne) {
    // Black must take the man on 28 with the man on 23.
    int side = 0;
    const Position p = position_of("B:W28,K47:B23,K5", side);
    MoveList captures;
    ASSERT_GT(generate_captures(p, side, captures), 0);
    int best = WLD_LOSS;
    for (int i = 0; i < captures.count; ++i) {
        ASSERT_FALSE(has_capture(captures.moves[i], side ^ 1));
        best = wld_combine(best, wld_negate(set->solved(captures.moves[i], side ^ 1)));
    }
    WldDescriptor d = descriptor_for(set->wld);
    ResolveSearch s = unlimited_search();
    EXPECT_EQ(resolve_wld(d, s, p, side), best);
    EXPECT_EQ(s.node_count, 1u + static_cast<unsigned>(captures.count));  // the root and one lookup per capture
    EXPECT_EQ(s.deepest_ply, 0);
}

// Every 3 and 4 piece position (a sample) where the side to move must
// capture: the value found through the captures is the solver's.
TEST_F(ResolveWld, EveryPositionWithACaptureGetsTheSolversValue) {
    WldDescriptor d = descriptor_for(set->wld);
    ResolveSearch s = unlimited_search();
    long checked = 0, wrong = 0;
    for (const Material &m : materials_up_to(4)) {
        for (int side : sides_of(m)) {
            const std::uint64_t size = slice_size(m);
            for (std::uint64_t i = 0; i < size; i += 13) {
                const Position p = index_to_position(i, m);
                if (!has_capture(p, side)) continue;
                ++checked;
                const int got = resolve_wld(d, s, p, side);
                if (got != set->solved(p, side) && ++wrong <= 5)
                    ADD_FAILURE() << position_to_fen(p, side) << ": " << got << ", solver " << set->solved(p, side);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(checked, 100000);
}

// A database that knows nothing of the positions of one short king shuffle
// (so the search must play them out) and answers "draw" everywhere else.
// The shuffle is settled only by the repetition: without it the line stays
// unknown, and a draw beside an unknown is only "win or draw".
struct ShuffleDatabase {
    std::vector<Position> unknown;
    static ShuffleDatabase *current;
    struct Driver final : EgdbDriver {
        int lookup(const Position &p, int, int) override {
            for (const Position &q : current->unknown)
                if (q == p) return WLD_UNKNOWN;
            return WLD_DRAW;
        }
    };
    Driver handle;
    ShuffleDatabase() { current = this; }
};
ShuffleDatabase *ShuffleDatabase::current = nullptr;

// The child of `p` where the piece on `from` goes to `to`.
Position moved(const Position &p, int side, int from, int to) {
    MoveList list;
    generate_non_captures(p, side, list);
    char text[16];
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, "%d-%d", from, to);
    for (int i = 0; i < list.count; ++i)
        if (std::string(move_text(p, list.moves[i], text)) == wanted) return list.moves[i];
    ADD_FAILURE() << "no move " << wanted;
    return p;
}

TEST(ResolveWldRepetition, PositionOfFourPliesBackWithTheSameMenIsADraw) {
    // Eight pieces with four kings: an unknown lookup is not taken as it stands.
    int side = 0;
    const Position p0 = position_of("W:WK46,K50,48,49:BK1,K5,2,3", side);
    ASSERT_EQ(side, WHITE);
    ShuffleDatabase db;
    const Position p1 = moved(p0, WHITE, 46, 41);
    const Position p2 = moved(p1, BLACK, 1, 6);
    const Position p3 = moved(p2, WHITE, 41, 46);
    ASSERT_EQ(moved(p3, BLACK, 6, 1), p0);
    db.unknown = {p0, p1, p2, p3};
    WldDescriptor d;
    d.handle = &db.handle;
    d.max_pieces = 8;
    ResolveSearch s = unlimited_search();
    s.node_limit = 100000;
    EXPECT_EQ(resolve_wld(d, s, p0, WHITE), WLD_DRAW);
    EXPECT_LT(s.node_count, 100000u);
}

TEST_F(ResolveWld, LimitsEndALargeCaptureTreeWithZeroAndALineNamingThePosition) {
    // Ten pieces with four kings, far beyond the database: quiet positions
    // where the other side could capture are played out too (about 47,000
    // nodes without a limit).
    const char *fen = "W:W12,23,K27,47,K49:B2,8,K35,43,K50";
    int side = 0;
    const Position p = position_of(fen, side);
    struct Limit {
        int time_ms;
        std::uint64_t nodes;
    };
    for (const Limit l : {Limit{1, 0}, Limit{0, 5000}}) {
        WldDescriptor d = descriptor_for(set->wld);
        ResolveSearch s;
        s.time_limit_ms = l.time_ms;
        s.node_limit = l.nodes;
        std::string out;
        s.log = [&out](const std::string &line) { out += line; };
        EXPECT_EQ(resolve_wld(d, s, p, side), WLD_UNKNOWN);
        EXPECT_EQ(out.rfind("wld lookup max node count or time limit exceeded, nodes ", 0), 0u) << out;
        EXPECT_NE(out.find("(not an error): " + position_to_fen(p, side) + "\n"), std::string::npos) << out;
        if (l.nodes) {
            EXPECT_EQ(s.node_count, l.nodes);
        }
    }
}

TEST(ResolveWldMoveCheck, TimeIsAQuarterOfTheSoftLimitAtMost200Ms) {
    EXPECT_EQ(move_check_time_ms(0.65), 163);   // 162.5 rounds away from zero
    EXPECT_EQ(move_check_time_ms(0.2), 50);
    EXPECT_EQ(move_check_time_ms(6.5), 200);
    EXPECT_EQ(move_check_time_ms(0.0013), 1);   // 0.325 ms: still a limit, not none
}

// The first move of `moves` whose child has value `keeps` for the opponent
// by the solver, -1 when none.
int first_keeping(const SolvedSet &set, const MoveList &moves, int side, int keeps) {
    for (int i = 0; i < moves.count; ++i)
        if (set.solved(moves.moves[i], side ^ 1) == keeps) return i;
    return -1;
}

TEST_F(ResolveWld, MoveThatThrowsAwayAWinOrADrawIsReplacedByTheFirstThatKeepsIt) {
    struct Found {
        int replaced = 0, kept = 0;
    } wins, draws;
    WldDescriptor d = descriptor_for(set->wld);
    for (const Material &m : materials_with(4)) {
        for (int side : sides_of(m)) {
            const std::uint64_t size = slice_size(m);
            for (std::uint64_t i = 7; i < size && (wins.replaced < 20 || draws.replaced < 20); i += 3571) {
                const Position p = index_to_position(i, m);
                const int r = set->solved(p, side);
                if (r == WLD_LOSS) continue;
                const int keeps = r == WLD_WIN ? WLD_LOSS : WLD_DRAW;
                MoveList moves;
                generate_moves(p, side, moves);
                const int first = first_keeping(*set, moves, side, keeps);
                ASSERT_GE(first, 0) << position_to_fen(p, side);
                Found &f = r == WLD_WIN ? wins : draws;
                for (int chosen = 0; chosen < moves.count; ++chosen) {
                    int better = -1;
                    const int changed = check_engine_move(d, p, side, moves, chosen, 200, &better, {});
                    const bool throws_away = set->solved(moves.moves[chosen], side ^ 1) != keeps;
                    ASSERT_EQ(changed, throws_away ? 1 : 0) << position_to_fen(p, side) << " move " << chosen;
                    if (changed) {
                        EXPECT_EQ(better, first) << position_to_fen(p, side) << " move " << chosen;
                    }
                    ++(changed ? f.replaced : f.kept);
                }
            }
        }
    }
    EXPECT_GE(wins.replaced, 20);
    EXPECT_GE(draws.replaced, 20);
    EXPECT_GT(wins.kept, 0);
    EXPECT_GT(draws.kept, 0);
}

TEST_F(ResolveWld, NoCheckWithoutADatabaseOrBeyondItsPieces) {
    int side = 0;
    const Position p = position_of("W:W31,32,33,34,35:B16,17,18,19,20", side);
    MoveList moves;
    generate_moves(p, side, moves);
    int better = -1;
    WldDescriptor none;
    EXPECT_EQ(check_engine_move(none, p, side, moves, 0, 200, &better, {}), 0);
    WldDescriptor d = descriptor_for(set->wld);
    ResolveSearch s;
    s.node_count = 7;
    EXPECT_EQ(check_engine_move(d, p, side, moves, 0, 200, &better, {}, &s), 0);
    EXPECT_EQ(s.node_count, 0u);  // not even a resolving search
    EXPECT_EQ(better, -1);
}

}  // namespace
