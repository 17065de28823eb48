/*
 * Checks the static evaluation and its database variant in two ways: against plain_score, a slow
 * second computation on random positions, and against tables of hand-worked scores. A test first
 * installs its weights into the shared test_weights() and then scores positions through score_of
 * or db_score, which fill fresh piece counts for each call. Scores are seen from the side to move,
 * so many tables give Black's score and expect the negation for White. The hand-worked cases use
 * weights with equal opening and endgame values, which takes the game phase out of the sums.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "board/fen.h"
#include "eval/evaluate.h"
#include "eval/weights.h"
#include "eval_test_support.h"

namespace {

// Also checks on each call that evaluate leaves its result in the piece counts, so all tests using
// this helper cover the cache.
int score_of(const Position &p, int side) {
    PieceCounts pc;
    fill_piece_counts(p, pc);
    const int score = evaluate(test_weights(), p, side, pc);
    EXPECT_EQ(pc.cached_score, score);
    return score;
}

// Weights with only the men, kings and has-kings pairs set; opening and
// endgame equal, so the phase plays no part and a term t with weight w adds
// t * w / 50 units.
std::vector<WeightPair> material_weights(int kings, int has_kings) {
    std::vector<WeightPair> pairs = unit_scale_weights();
    pairs[KINGS_TERM] = {static_cast<std::int16_t>(kings), static_cast<std::int16_t>(kings)};
    pairs[HAS_KINGS_TERM] = {static_cast<std::int16_t>(has_kings), static_cast<std::int16_t>(has_kings)};
    return pairs;
}

// ---- The whole static score computed square by square from its definition.

int row_of(int i) { return i / 5; }
// Even rows start with an unused field, so square 1 (i = 0) is in column 1 and square 6 (i = 5) in
// column 0.
int column_of(int i) { return row_of(i) % 2 == 0 ? 2 * (i % 5) + 1 : 2 * (i % 5); }

int plain_score(const Position &p, int side) {
    int phase = 0, men[2] = {0, 0}, kings[2] = {0, 0}, balance[2] = {0, 0}, rows[2] = {0, 0};
    for (int i = 0; i < 50; ++i) {
        const Bitboard bit = SQUARE_MASK[i];
        const int n = i + 1;
        for (int s : {BLACK, WHITE}) {
            if (!(colour_set(p, s) & bit)) continue;
            if (p.kings & bit) {
                ++kings[s];
                continue;
            }
            ++men[s];
            // Distance from the middle of the board in half columns, from -9 to 9. Men spread
            // evenly over both wings cancel out.
            balance[s] += 2 * column_of(i) - 9;
            rows[s] += s == BLACK ? row_of(i) : 9 - row_of(i);
            // A man counts 2 for the phase on the first four rows of its own side and 1 beyond
            // them. Twenty such men per side give the maximum of 80; kings add nothing.
            if (s == BLACK) phase += n <= 20 ? 2 : 1;
            else phase += n >= 31 ? 2 : 1;
        }
    }
    // Positive terms favour Black. The balance term is the other way round, White minus Black,
    // because a lopsided position is a drawback. The order must match that of the five pairs
    // stored after the pattern tables.
    const int terms[5] = {std::abs(balance[WHITE]) - std::abs(balance[BLACK]), rows[BLACK] - rows[WHITE],
                          men[BLACK] - men[WHITE], std::max(kings[BLACK] - 1, 0) - std::max(kings[WHITE] - 1, 0),
                          (kings[BLACK] > 0) - (kings[WHITE] > 0)};
    long long o = 0, e = 0;
    for (int r = 0; r < 4; ++r) {
        // Each of the four regions has a table of 3^12 = 531441 pairs. Adding 265720 moves the
        // signed pattern index into 0..531440.
        const WeightPair b = test_weights()[r * 531441 + 265720 + plain_pattern_index(BLACK, r, p)];
        const WeightPair w = test_weights()[r * 531441 + 265720 + plain_pattern_index(WHITE, r, p)];
        o += b.opening - w.opening;
        e += b.endgame - w.endgame;
    }
    for (int t = 0; t < 5; ++t) {
        o += static_cast<long long>(terms[t]) * test_weights()[4 * 531441 + t].opening;
        e += static_cast<long long>(terms[t]) * test_weights()[4 * 531441 + t].endgame;
    }
    // The opening sum is weighted by the phase and the endgame sum by the rest of 80. A man pair
    // of 5000 gives 5000 * 80 / 4000 = 100. std::round takes halves away from zero, so both
    // colours are treated alike.
    int score = static_cast<int>(std::round(static_cast<double>(o * phase + e * (80 - phase)) / 4000.0));
    // An eighth of the whole score is added, not of the excess, so there is a jump: 1500 stays,
    // while 1501 becomes 1500 + 187 = 1687.
    if (score > 1500) score = 1500 + score / 8;
    if (score < -1500) score = -1500 + score / 8;
    if (phase <= 40 && kings[BLACK] > 0 && kings[WHITE] > 0) {
        const int m = std::min(kings[BLACK], kings[WHITE]);
        // The more kings the weaker side has, the smaller the score: 3/4 of it with one king, 3/5
        // with two.
        score = score * 3 / (m + 3);
        const int tb = men[BLACK] + kings[BLACK], tw = men[WHITE] + kings[WHITE], most = std::max(tb, tw);
        if (std::abs(tb - tw) < 3 && most <= 3) {
            // Returns before the sign change at the end, because this result is already relative
            // to the side to move. With equal totals both sides get 1.
            const int own = side == BLACK ? tb : tw, other = side == BLACK ? tw : tb;
            return own >= other ? 1 : -1;
        }
        if (std::abs(tb - tw) < 3 && most <= 5) {
            // Totals of three or fewer have returned above, so most is 4 or 5 here. Two things
            // make a draw likelier, at least two kings on each side and equal king counts, and u
            // counts how many hold.
            const int u = (m >= 2) + (kings[BLACK] == kings[WHITE]);
            if (most == 4) score /= u == 2 ? 16 : u == 1 ? 4 : 2;
            else score /= u == 2 ? 4 : u == 1 ? 2 : 1;
        }
    }
    // Integer division drops the odd unit towards zero, 1687 to 1686 and -1687 to -1686, so the
    // result stays symmetric. Only the early return above gives odd scores.
    score = 2 * (score / 2);
    return side == WHITE ? -score : score;
}

// GoogleTest creates a new fixture for each test, so each has its own folder, while the loaded
// weights are shared.
class EvaluateTest : public ::testing::Test {
protected:
    ScratchFolder folder;
};

}  // namespace

TEST_F(EvaluateTest, AgreesWithSquareBySquareComputation) {
    // The limits run from small weights to the full 16-bit range, so that both plain and
    // compressed scores can occur. Weights and positions come from the same fixed seed, which
    // makes a failure repeatable.
    for (const auto &[seed, limit] : {std::pair{1u, 300}, std::pair{2u, 4000}, std::pair{3u, 32767}}) {
        install_weights(folder, random_weights(seed, limit));
        std::mt19937 rng(seed);
        for (int n = 0; n < 4000; ++n) {
            const Position p = n % 2 ? random_middle_game(rng) : random_ending(rng);
            for (int side : {BLACK, WHITE}) {
                const int score = score_of(p, side);
                ASSERT_EQ(score, plain_score(p, side)) << position_to_fen(p, side) << " weights seed " << seed;
                ASSERT_TRUE(score % 2 == 0 || score == 1 || score == -1) << score;
            }
        }
    }
}

TEST_F(EvaluateTest, ColourReversedPositionScoresTheSame) {
    install_weights(folder, random_weights(4, 8000));
    std::mt19937 rng(4);
    for (int n = 0; n < 3000; ++n) {
        const Position p = n % 2 ? random_middle_game(rng) : random_ending(rng);
        const Position q = colour_reversed(p);
        // The side to move is exchanged along with the colours, so the scores must be equal, not
        // negated.
        for (int side : {BLACK, WHITE}) ASSERT_EQ(score_of(p, side), score_of(q, side ^ 1)) << position_to_fen(p, side);
    }
    // After 32-28 the position is no longer symmetric; without kings the side
    // to move only turns the sign.
    const Position after_32_28 = make_position({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
                                               {28, 31, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48,
                                                49, 50},
                                               {});
    for (unsigned seed : {5u, 6u}) {
        install_weights(folder, random_weights(seed, 32767));
        // The start position is its own reversal, so its score must be the same for both sides;
        // being the negation as well, it can only be 0.
        EXPECT_EQ(score_of(start_position(), WHITE), -score_of(start_position(), BLACK));
        EXPECT_EQ(score_of(after_32_28, WHITE), -score_of(after_32_28, BLACK));
        // Without this the negation check could pass trivially with 0 on both sides. It depends on
        // the chosen seeds, since another weight set might happen to give 0.
        EXPECT_NE(score_of(after_32_28, BLACK), 0);
    }
}

// Pins the edges of rounding, compression and evening. White has no kings, so the scaling of
// endings stays out of it. With has-kings at 25025, the sum is 1000 + 500.5 = 1500.5.
TEST_F(EvaluateTest, LargeScoresAreCompressed) {
    struct Case {
        const char *name;
        int has_kings;
        std::vector<int> black_men;
        int black_to_move;  // the score for Black to move; White to move is its negation
    };
    // Three black kings: kings term 2 * 25000 / 50 = 1000, has-kings h / 50, each man 100.
    const Case cases[] = {
        {"1500 stays", 25000, {}, 1500},
        {"1500.5 rounds to 1501, compressed to 1687, made even", 25025, {}, 1686},
        {"1501 -> 1687 -> 1686", 25050, {}, 1686},
        {"2000 -> 1750", 25000, {21, 22, 23, 24, 25}, 1750},
        {"1499 is left alone", 24950, {}, 1498},
    };
    for (const Case &c : cases) {
        install_weights(folder, material_weights(25000, c.has_kings));
        const Position black_ahead = make_position(c.black_men, {}, {}) ;
        Position p = black_ahead;
        // Kings are merged in separately so that the table needs to list only the men.
        p.black |= make_position({1, 2, 3}, {}, {1, 2, 3}).black;
        p.kings |= make_position({1, 2, 3}, {}, {1, 2, 3}).kings;
        EXPECT_EQ(score_of(p, BLACK), c.black_to_move) << c.name;
        EXPECT_EQ(score_of(p, WHITE), -c.black_to_move) << c.name;
        const Position q = colour_reversed(p);  // the same lead for White
        EXPECT_EQ(score_of(q, BLACK), -c.black_to_move) << c.name;
        EXPECT_EQ(score_of(q, WHITE), c.black_to_move) << c.name;
    }
}

// Covers each branch of the scaling when both sides have kings; N in the names is the larger piece
// total and u counts the drawish signs. In the first N 4 case Black is one extra king and one man
// up: 400 + 100 = 500, times 3/5 is 300, divided by 4 is 75, made even 74.
TEST_F(EvaluateTest, EndingsWithKingsOnBothSidesAreScaledDown) {
    // Kings term worth 400 units per king beyond the first, a man 100.
    install_weights(folder, material_weights(20000, 0));
    // Men for the two cases on either side of the phase limit of 40. Men on 1 to 19 count 38, the
    // one on 21 adds 1 and White's on 30 adds 1, giving 40. With 20 in place of 21 and White's man
    // on 46 the sum is 40 + 2 = 42.
    std::vector<int> black_men_1_19;
    for (int n = 1; n <= 19; ++n) black_men_1_19.push_back(n);
    std::vector<int> black_men_1_20 = black_men_1_19, black_men_1_19_21 = black_men_1_19;
    black_men_1_20.push_back(20);
    black_men_1_19_21.push_back(21);
    struct Case {
        const char *name;
        std::vector<int> black_kings, black_men, white_kings, white_men;
        int black_to_move, white_to_move;
    };
    const Case cases[] = {
        {"N 3: 1 king against king and man", {1}, {}, {50}, {30}, -1, 1},
        {"N 3: two kings each", {1, 2}, {}, {49, 50}, {}, 1, 1},
        {"N 3: king and man against king", {1}, {21}, {50}, {}, 1, -1},
        {"N 3: king against three kings", {1}, {}, {48, 49, 50}, {}, -1, 1},
        {"N 4, u 1: 500 * 3/5 / 4", {1, 2, 3}, {21}, {49, 50}, {}, 74, -74},
        {"N 4, u 2: 100 * 3/5 / 16", {1, 2}, {21, 22}, {49, 50}, {30}, 2, -2},
        {"N 4, u 1 (equal kings): 200 * 3/4 / 4", {1}, {21, 22, 23}, {50}, {30}, 36, -36},
        {"N 5, u 0: 500 * 3/4", {1, 2}, {21, 22, 23}, {50}, {30, 29}, 374, -374},
        {"N 5, u 2: 100 * 3/5 / 4", {1, 2}, {21, 22, 23}, {49, 50}, {30, 29}, 14, -14},
        {"N 5, u 1: 200 * 3/4 / 2", {1}, {21, 22, 23, 24}, {50}, {30, 29}, 74, -74},
        {"difference 3: only 3/(m+3)", {1, 2, 3}, {21, 22}, {50}, {30}, 674, -674},
        {"difference 3 the other way", {1}, {}, {50}, {30, 29, 28}, -224, 224},
        {"N 6: only 3/(m+3)", {1, 2, 3}, {21, 22, 23}, {49, 50}, {30, 29, 28}, 240, -240},
        {"phase 40: compressed 1737 * 3/4", {25}, black_men_1_19_21, {50}, {30}, 1302, -1302},
        {"phase 42: not applied", {25}, black_men_1_20, {50}, {46}, 1736, -1736},
        {"kings on one side only", {1, 2}, {}, {}, {30}, 300, -300},
    };
    for (const Case &c : cases) {
        std::vector<int> black = c.black_kings, white = c.white_kings, kings = c.black_kings;
        black.insert(black.end(), c.black_men.begin(), c.black_men.end());
        white.insert(white.end(), c.white_men.begin(), c.white_men.end());
        kings.insert(kings.end(), c.white_kings.begin(), c.white_kings.end());
        const Position p = make_position(black, white, kings);
        // Guards the table itself: a mistyped square list should fail here and not as a puzzling
        // score.
        ASSERT_TRUE(is_legal_position(p)) << c.name;
        EXPECT_EQ(score_of(p, BLACK), c.black_to_move) << c.name;
        EXPECT_EQ(score_of(p, WHITE), c.white_to_move) << c.name;
    }
}

// Random weights of full size would show up in the score at once if the fixed 1 or -1 were not
// returned. With two kings each, both sides to move expect 1, so these scores are not negations of
// each other.
TEST_F(EvaluateTest, DrawnEndingsOfThreePiecesDoNotDependOnTheWeights) {
    const Position one_against_two = make_position({1}, {50, 30}, {1, 50});
    const Position two_kings_each = make_position({1, 2}, {49, 50}, {1, 2, 49, 50});
    for (unsigned seed : {8u, 9u}) {
        install_weights(folder, random_weights(seed, 32767));
        EXPECT_EQ(score_of(one_against_two, WHITE), 1);
        EXPECT_EQ(score_of(one_against_two, BLACK), -1);
        EXPECT_EQ(score_of(two_kings_each, WHITE), 1);
        EXPECT_EQ(score_of(two_kings_each, BLACK), 1);
    }
}

TEST(Advancement, CountsRowsFromTheOwnBackRow) {
    EXPECT_EQ(advancement(BLACK, 0), 0);
    // Squares 1 and 5 are on Black's back row, 6 is one row on and 45 eight rows on. The White
    // line uses the mirrored squares.
    EXPECT_EQ(advancement(BLACK, make_position({1, 5, 6, 45}, {}, {}).black), 0 + 0 + 1 + 8);
    EXPECT_EQ(advancement(WHITE, make_position({}, {50, 46, 45, 6}, {}).white), 0 + 0 + 1 + 8);
    EXPECT_EQ(advancement(BLACK, start_position().black), 5 * (0 + 1 + 2 + 3));
    EXPECT_EQ(advancement(WHITE, start_position().white), 5 * (0 + 1 + 2 + 3));
}

class DatabaseScoreTest : public EvaluateTest {
protected:
    int db_score(const Position &p, int side, int value, int cached = NO_SCORE) {
        PieceCounts pc;
        fill_piece_counts(p, pc);
        // Set after the counts are filled, so that filling cannot overwrite the value a test wants
        // to find in the cache. NO_SCORE asks for a fresh computation.
        pc.cached_score = cached;
        last_cache = pc.cached_score;
        const int score = evaluate_with_database(test_weights(), p, side, value, pc);
        last_cache = pc.cached_score;
        return score;
    }
    // Cache content after the latest db_score call; read it before making the next one.
    int last_cache = NO_SCORE;
};

// The expected win score is 2900 - 30 * (2 per man and 1 per king of both sides) + 2 * the rows
// advanced by the winner's men. One king and one man against one man give 30 * 5 and 2 * 3, so
// 2756. A loss is the negation of the opponent's win score, even if the winner has fewer pieces.
TEST_F(DatabaseScoreTest, WinsAndLossesCountMaterialAndAdvancement) {
    install_weights(folder, unit_scale_weights());
    struct Case {
        const char *name;
        Position position;
        int side, value, score;
    };
    // Black man on 16 and 17 advanced 3 rows each, white man on 30 advanced 4, on 35 advanced 3.
    const Case cases[] = {
        {"Black wins, more pieces", make_position({1, 16}, {35}, {1}), BLACK, WLD_WIN, 2900 - 30 * 5 + 2 * 3},
        {"White to move loses the same", make_position({1, 16}, {35}, {1}), WHITE, WLD_LOSS, -(2900 - 30 * 5 + 2 * 3)},
        {"Black wins three against one", make_position({1, 16, 17}, {30}, {1}), BLACK, WLD_WIN, 2900 - 30 * 7 + 2 * 6},
        {"Black loses to White's win score", make_position({1, 16, 17}, {30}, {1}), BLACK, WLD_LOSS,
         -(2900 - 30 * 7 + 2 * 4)},
        {"equal totals: the loser's men count too", make_position({1, 16}, {50, 30}, {1, 50}), BLACK, WLD_WIN,
         2900 - 30 * 6 + 2 * (3 + 4)},
        {"equal totals, White wins", make_position({1, 16}, {50, 30}, {1, 50}), WHITE, WLD_WIN,
         2900 - 30 * 6 + 2 * (4 + 3)},
        {"equal totals, loser without men", make_position({1, 16}, {49, 50}, {1, 49, 50}), BLACK, WLD_WIN,
         2900 - 30 * 5 + 2 * 3},
    };
    for (const Case &c : cases) EXPECT_EQ(db_score(c.position, c.side, c.value), c.score) << c.name;
}

// The size of the score depends on the difference in piece totals: 1 when equal, 3 for one piece,
// 5 in the cases with two or more. Men and kings weigh the same here. Unlike the static rule for
// small endings, equal material changes sign with the side to move.
TEST_F(DatabaseScoreTest, DrawsAreOddByMaterialBalance) {
    install_weights(folder, unit_scale_weights());
    struct Case {
        const char *name;
        Position position;
        int black_to_move;  // White to move: the negation
    };
    const Case cases[] = {
        {"equal material", make_position({1, 16}, {50, 30}, {1, 50}), 1},
        {"Black a man up", make_position({1, 16, 17}, {50, 30}, {1, 50}), 3},
        {"Black a king up", make_position({1, 2}, {50}, {1, 2, 50}), 3},
        {"Black four men up", make_position({1, 16, 17, 18, 19}, {50}, {1, 50}), 5},
        {"Black a king and a man up", make_position({1, 2, 16}, {50}, {1, 2, 50}), 5},
        {"White a man up", make_position({1}, {50, 30}, {1, 50}), -3},
        {"White two kings up", make_position({1}, {48, 49, 50}, {1, 48, 49, 50}), -5},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(db_score(c.position, BLACK, WLD_DRAW), c.black_to_move) << c.name;
        EXPECT_EQ(db_score(c.position, WHITE, WLD_DRAW), -c.black_to_move) << c.name;
    }
}

TEST_F(DatabaseScoreTest, OneSidedResultsBoundTheStaticScore) {
    install_weights(folder, unit_scale_weights());
    const Position black_man_up = make_position({16, 17}, {35}, {});  // static +100 for Black
    struct Case {
        int side, value, score;
    };
    // A draw or loss caps the score at 0 and a win or draw lifts it to at least 0, both seen from
    // the side to move. That changes Black's 100 in the first case and White's -100 in the second,
    // and leaves the other side alone. Unknown and negative values keep the static score.
    const Case cases[] = {
        {BLACK, WLD_DRAW_OR_LOSS, 0},    {WHITE, WLD_DRAW_OR_LOSS, -100}, {BLACK, WLD_WIN_OR_DRAW, 100},
        {WHITE, WLD_WIN_OR_DRAW, 0},     {BLACK, WLD_UNKNOWN, 100},       {WHITE, WLD_UNKNOWN, -100},
        {BLACK, -1, 100},               {WHITE, -2, -100},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(db_score(black_man_up, c.side, c.value), c.score) << "side " << c.side << " value " << c.value;
        EXPECT_EQ(last_cache, c.score) << "the cache holds the returned score";
    }
}

// The true static score is 100, so getting 42 back shows that the preset value was used. The
// bounds for one-sided results apply to it as well: 42 is capped to 0 and -42 raised to 0.
TEST_F(DatabaseScoreTest, UsesTheCachedStaticScore) {
    install_weights(folder, unit_scale_weights());
    const Position p = make_position({16, 17}, {35}, {});
    EXPECT_EQ(db_score(p, BLACK, WLD_UNKNOWN, 42), 42);
    EXPECT_EQ(db_score(p, BLACK, WLD_DRAW_OR_LOSS, 42), 0);
    EXPECT_EQ(db_score(p, BLACK, WLD_WIN_OR_DRAW, -42), 0);
    EXPECT_EQ(db_score(p, BLACK, WLD_WIN_OR_DRAW, 42), 42);
}
