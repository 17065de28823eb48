#include <gtest/gtest.h>

#include <random>
#include <set>

#include "board/perft.h"
#include "board_test_util.h"

namespace {

TEST(Perft, StartPositionDepthsOneToNine) {
    const std::uint64_t expected[] = {9, 81, 658, 4265, 27117, 167140, 1049442, 6483961, 41022423};
    for (int depth = 1; depth <= 9; ++depth)
        EXPECT_EQ(perft(start_position(), WHITE, depth), expected[depth - 1]) << "depth " << depth;
}

struct MovesCase {
    const char *name;
    const char *fen;
    std::vector<std::string> moves;  // full notation, in generation order
};

class GeneratedMoves : public ::testing::TestWithParam<MovesCase> {};

TEST_P(GeneratedMoves, AreExactlyTheseInThisOrder) {
    EXPECT_EQ(notations(GetParam().fen), GetParam().moves);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, GeneratedMoves,
    ::testing::Values(
        MovesCase{"StartOrderStepMinus5ThenMinus6", "W:W31-50:B1-20",
                  {"31-27", "32-28", "33-29", "34-30", "31-26", "32-27", "33-28", "34-29", "35-30"}},
        MovesCase{"BlackManOnRightEdge", "B:W50:B5", {"5-10"}},
        MovesCase{"BlackManOnLeftEdge", "B:W50:B6", {"6-11"}},
        MovesCase{"WhiteManOnLeftEdge", "W:W16:B1", {"16-11"}},
        MovesCase{"WhiteManOnRightEdge", "W:W25:B1", {"25-20"}},
        // One piece forward or two backward: the two must be taken.
        MovesCase{"MajorityRuleBackwardCapture", "W:W28:B23,33,44", {"28x50"}},
        // A king with three empty squares behind the taken piece, then a blocked pair.
        MovesCase{"KingLandingSquares", "W:WK46:B14,19,37", {"46x32", "46x28", "46x23"}},
        // Both ways round the square take the same four pieces and end where the man began.
        MovesCase{"DuplicatePathsGiveOneMove", "W:W28:B23,24,33,34", {"28x28"}},
        // A black king slides in the order +6, +5, -5, -6, nearest square first.
        MovesCase{"KingSlideOrder", "B:W50:BK23",
                  {"23-29", "23-34", "23-40", "23-45", "23-28", "23-32", "23-37", "23-41", "23-46", "23-19",
                   "23-14", "23-10", "23-5", "23-18", "23-12", "23-7", "23-1"}},
        // Going on from 26 toward 42 would cross the piece taken on 37.
        MovesCase{"JumpedPieceBlocks", "W:WK46:B21,22,37,42", {"46x26"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Captures, CrowningOnlyWhereTheMoveEnds) {
    struct Case {
        const char *fen;
        bool king;
    } cases[] = {{"W:W14:B9", true}, {"W:W14:B8,9", false}};
    for (const Case &c : cases) {
        const FenPosition f = from_fen(c.fen);
        MoveList list;
        ASSERT_EQ(generate_moves(f.position, f.side, list), 1) << c.fen;
        EXPECT_EQ(list.moves[0].kings != 0, c.king) << c.fen;
        EXPECT_EQ(list.moves[0].black, 0u) << c.fen;
    }
}

// Seeded random play from the start and from king-rich positions: the two
// generators, the capture test and the bulk count must all agree.
class GeneratorProperties : public ::testing::Test {
protected:
    void check(const Position &p, int side) {
        MoveList fast, described;
        MoveDescriptions desc;
        generate_moves(p, side, fast);
        generate_moves_described(p, side, described, desc);
        ASSERT_EQ(fast.count, described.count) << position_to_fen(p, side);
        for (int i = 0; i < fast.count; ++i) ASSERT_EQ(fast.moves[i], described.moves[i]) << position_to_fen(p, side);
        MoveList caps;
        ASSERT_EQ(has_capture(p, side), generate_captures(p, side, caps) > 0) << position_to_fen(p, side);
        ASSERT_EQ(count_moves(p, side), fast.count) << position_to_fen(p, side);
        if (desc[0].captured_count > 0) {
            for (int i = 0; i < described.count; ++i) {
                const MoveDescription &d = desc[i];
                ASSERT_EQ(d.captured_count, desc[0].captured_count);
                ASSERT_EQ(d.path[0], p);
                ASSERT_EQ(d.path[static_cast<int>(d.captured_count)], described.moves[i]);
            }
        }
        // The full notation tells every legal move apart.
        std::set<std::string> texts;
        for (int i = 0; i < fast.count; ++i) {
            char text[96];
            ASSERT_GT(move_notation(p, fast.moves[i], side, text), 0);
            texts.insert(text);
        }
        ASSERT_EQ(static_cast<int>(texts.size()), fast.count) << position_to_fen(p, side);
        ++checked;
    }

    void random_game(std::mt19937_64 &rng, Position p, int side, int plies) {
        for (int ply = 0; ply < plies; ++ply) {
            check(p, side);
            MoveList list;
            if (generate_moves(p, side, list) == 0) return;
            p = list.moves[rng() % list.count];
            side ^= 1;
        }
    }

    int checked = 0;
};

TEST_F(GeneratorProperties, RandomGamesFromTheStart) {
    std::mt19937_64 rng(20261215);
    for (int game = 0; game < 300; ++game) random_game(rng, start_position(), WHITE, 200);
    EXPECT_GT(checked, 10000);
}

TEST_F(GeneratorProperties, RandomKingRichPositions) {
    std::mt19937_64 rng(77);
    for (int game = 0; game < 3000; ++game) {
        const Position p = random_position(rng, 8 + static_cast<int>(rng() % 24), 40);
        ASSERT_TRUE(is_legal_position(p));
        random_game(rng, p, static_cast<int>(rng() % 2), 30);
    }
    EXPECT_GT(checked, 20000);
}

}  // namespace
