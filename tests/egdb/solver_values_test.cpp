// The solver's values against a plain minimax to the end of the game. The
// values are those the build made beside the programs (2 to 4 pieces).

#include <gtest/gtest.h>

#include <random>

#include "board/fen.h"
#include "egdbsolve/slice_store.h"
#include "plain_minimax.h"

namespace {

// Loads the solved values once for all tests of the suite. Each comparison turns a stored value
// into the signed ply count of the minimax, so that both can be compared as plain integers.
class SolverValues : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        store_ = new SliceStore;
        store_->folder = TARNWICK_EGDB_DIR;
        std::string error;
        for (const Material &m : materials_up_to(4)) ASSERT_TRUE(load_material(*store_, m, error)) << error;
    }
    static void TearDownTestSuite() { delete store_; }

    // The solver's value in the minimax's terms.
    static int solver_result(const Position &p, int side) {
        // A win in 3 becomes 3 and a loss in 2 becomes -2, seen from the side to move. A draw
        // becomes NOT_WITHIN, the minimax's answer when it finds no decision. An unknown value is
        // reported as a failure.
        const ValueCode v = stored_value(*store_, p, side);
        EXPECT_NE(v, VALUE_UNKNOWN) << position_to_fen(p, side);
        if (is_draw(v)) return NOT_WITHIN;
        return is_win(v) ? distance(v) : -distance(v);
    }

    // The minimax decides within `bound`: then the values are equal; else the
    // solver must have a draw or a longer result.
    static bool agree(PlainMinimax &minimax, const Position &p, int side, int bound) {
        // The return value tells whether the minimax reached a decision, not whether the two
        // agreed; a disagreement is recorded by the expectations. With bound 5 and no decision
        // found, a solver value of -6 passes and 5 fails.
        const int expected = minimax.result(p, side, bound);
        const int solver = solver_result(p, side);
        if (expected != NOT_WITHIN) {
            EXPECT_EQ(solver, expected) << position_to_fen(p, side);
            return true;
        }
        EXPECT_TRUE(solver == NOT_WITHIN || std::abs(solver) > bound)
            << position_to_fen(p, side) << " solver " << solver << " not found within " << bound;
        return false;
    }

    static SliceStore *store_;
};
SliceStore *SolverValues::store_ = nullptr;

struct Constructed {
    const char *fen;
    const char *what;
    int result;  // plies, positive: side to move wins; NOT_WITHIN for a draw
    // Rows that give no bound use 15, enough for the longest decision in the table, 13 plies.
    int bound = 15;  // plies the minimax looks ahead
};

const Constructed CONSTRUCTED[] = {
    {"B:WK46:BK5", "king against king, the cornered king must walk into the other", -2},
    {"B:WK1:BK50", "king against king on different diagonals", NOT_WITHIN},
    {"W:WK46:BK5,24", "kings against a king: the lone king has only moves on the long diagonal", -2},
    {"B:WK1:BK23,K45,K50", "three kings against a king off the long diagonal", 3},
    {"W:W33,K50:B19,K5", "king and man against king and man, held", NOT_WITHIN, 11},
    {"B:W45:B41", "a man that breaks through and then hunts the other man down", 7},
    {"W:W45:B41", "the same with the other side to move: it still breaks through", -6},
    {"B:WK3:B23", "a man that is caught by the king", -6},
    {"W:WK3:B23", "the king to move catches the man", 5},
    {"W:W28:BK5,24", "a man against two kings, lost however it goes", -6},
    {"W:W28:BK5,23", "a capture decides: the man must take and lands on the long diagonal", -2},
    {"B:WK46,28:BK23,K10", "a capture decides: every capture of 28 ends on the long diagonal", -2},
    {"W:W38,K46:B33,K3", "a capture that holds the draw", NOT_WITHIN, 9},
    {"W:W32,39:B18,K4", "two men against king and man, lost for the men", -12},
    {"B:W35,45:B28,K6", "king and man against two men: only the king move to the corner wins fastest", 13},
};

TEST_F(SolverValues, ConstructedPositionsAgreeWithAPlainMinimax) {
    PlainMinimax minimax;
    for (const Constructed &c : CONSTRUCTED) {
        Position p;
        int side;
        ASSERT_EQ(fen_to_position(c.fen, p, side), 0) << c.fen;
        // The minimax is first held to the result written in the table, then the solver to the
        // minimax. For a NOT_WITHIN row the second step accepts a draw or a decision beyond the
        // bound.
        EXPECT_EQ(minimax.result(p, side, c.bound), c.result) << c.fen << ": " << c.what;
        agree(minimax, p, side, c.bound);
    }
}

// Places the black pieces first, then the white ones, each a king with a chance of one in three. A
// square is drawn again while it is occupied or, for a man, on its promotion row: 45 to 49 for
// black, 0 to 4 for white.
Position random_position(std::mt19937_64 &rng, int black, int white) {
    std::uniform_int_distribution<int> square(0, 49), coin(0, 2);
    Position p;
    for (int k = 0; k < black + white; ++k) {
        const bool is_black = k < black;
        // The kind is drawn before the square because the test of the square depends on it.
        const bool king = coin(rng) == 0;
        int sq;
        do sq = square(rng);
        while (((p.black | p.white) & SQUARE_MASK[sq]) || (!king && (is_black ? sq >= 45 : sq < 5)));
        (is_black ? p.black : p.white) |= SQUARE_MASK[sq];
        if (king) p.kings |= SQUARE_MASK[sq];
    }
    return p;
}

TEST_F(SolverValues, RandomPositionsOfTwoToFourPiecesAgreeWithAPlainMinimax) {
    // The fixed seed makes a failing position come up again in the next run.
    std::mt19937_64 rng(2024);
    struct Split {
        int black, white, count, bound;
    };
    // The bound shrinks as pieces are added, from 13 plies for two pieces to 5 for four, and so do
    // the numbers of positions.
    const Split splits[] = {{1, 1, 1000, 13}, {2, 1, 1000, 9}, {1, 2, 500, 9}, {2, 2, 400, 5}, {3, 1, 400, 5},
                            {1, 3, 300, 5}};
    for (const Split &s : splits) {
        PlainMinimax minimax;
        int decided = 0;
        // The side to move alternates, black for even k.
        for (int k = 0; k < s.count; ++k)
            decided += agree(minimax, random_position(rng, s.black, s.white), k % 2, s.bound) ? 1 : 0;
        // Enough of them end within the bound for the comparison to mean something.
        EXPECT_GT(decided, s.count / 20) << s.black << " against " << s.white;
    }
}

}  // namespace
