/*
 * Checks how Hub text becomes positions, moves and search limits, and how positions and moves are
 * written back. Positions come from Hub text or, for the move tests, from FEN; the move generator
 * supplies the legal moves that hub_move_text writes and read_hub_move must find again. Levels go
 * through parse_hub_line and read_hub_level, while hub_search_limits is tried on levels filled in
 * by hand, with clock levels compared to the time budget functions. Refused positions and levels
 * must leave the caller's values untouched.
 */
#include <gtest/gtest.h>

#include "board/fen.h"
#include "board/movegen.h"
#include "hub/hub_level.h"
#include "hub/hub_position.h"
#include "search/time_budget.h"

namespace {

// Character 0 is the side to move and character n is square n, 51 in all: 20 black men, 10 empty
// squares, 20 white men. Capitals are kings, so putting 'W' at index 40 below crowns the man on
// square 40.
const std::string START = "Wbbbbbbbbbbbbbbbbbbbbeeeeeeeeeewwwwwwwwwwwwwwwwwwww";

Position from_fen(const char *fen, Colour &side) {
    Position p;
    // An int because fen_to_position writes the colour as one; it is cast to Colour only
    // afterwards.
    int colour = WHITE;
    EXPECT_EQ(fen_to_position(fen, p, colour), 0) << fen;
    side = static_cast<Colour>(colour);
    return p;
}

TEST(HubPosition, ReadsAndWritesTheStartPosition) {
    Position p;
    Colour side;
    std::string error;
    ASSERT_TRUE(read_hub_position(START, p, side, error)) << error;
    EXPECT_EQ(p, start_position());
    EXPECT_EQ(side, WHITE);
    EXPECT_EQ(hub_position_text(p, side), START);
    std::string kings = START;
    kings[0] = 'B';
    kings[40] = 'W';
    kings[15] = 'B';
    ASSERT_TRUE(read_hub_position(kings, p, side, error)) << error;
    EXPECT_EQ(side, BLACK);
    EXPECT_EQ(bit_count(p.kings), 2);
    EXPECT_EQ(hub_position_text(p, side), kings);
}

TEST(HubPosition, RefusesImpossiblePositions) {
    const auto changed = [](std::size_t at, char c) {
        std::string text = START;
        text[at] = c;
        return text;
    };
    const std::string cases[] = {
        START.substr(0, 50),
        START + "e",
        changed(0, 'X'),
        changed(31, 'x'),
        changed(21, 'b'),  // 21 black pieces
        changed(30, 'w'),  // 21 white pieces
        changed(3, 'w'),   // a white man on square 3, its crowning row
        changed(48, 'b'),  // a black man on square 48
    };
    for (const std::string &text : cases) {
        Position p = start_position();
        // Differs from the side in START, so a reader that stored the side before finding the
        // fault would be caught.
        Colour side = BLACK;
        std::string error;
        EXPECT_FALSE(read_hub_position(text, p, side, error)) << text;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(p, start_position()) << "a refused position changes nothing";
        EXPECT_EQ(side, BLACK);
    }
}

// Every legal move of positions rich in captures is written and read back
// as itself.
TEST(HubMove, EveryMoveReadsBackAsItself) {
    const char *fens[] = {
        "W:W31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50:B1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20",
        "W:WK46,28:B8,9,10,19,20,29,30,37,38",     // a king with several capture paths
        "B:W7,8,17,18,27,28,37:BK1,K50,22",       // black kings among white men
        "W:WK28:B17,19,37,39",                     // a king that may capture round to its own square
    };
    for (const char *fen : fens) {
        Colour side;
        const Position p = from_fen(fen, side);
        MoveList list;
        generate_moves(p, side, list);
        ASSERT_GT(list.count, 0) << fen;
        for (int i = 0; i < list.count; ++i) {
            // Captures may share their first and last square, or even begin and end on the same
            // one, so the text has to carry enough to pick out one move.
            const std::string text = hub_move_text(p, side, list.moves[i]);
            ASSERT_FALSE(text.empty()) << fen;
            Move back;
            std::string error;
            ASSERT_TRUE(read_hub_move(p, side, text, back, error)) << fen << " " << text << ": " << error;
            EXPECT_EQ(back, list.moves[i]) << fen << " " << text;
        }
    }
}

TEST(HubMove, ReadsCapturedSquaresInAnyOrderAndRefusesTheRest) {
    Move m;
    std::string error;
    Colour s2;
    const Position two = from_fen("W:W32:B27,17", s2);  // 32 over 27 to 21, then over 17 to 12
    const std::string forward = hub_move_text(two, s2, [&] {
        MoveList l;
        generate_moves(two, s2, l);
        return l.moves[0];
    }());
    // First the start and landing squares, then the captured ones in ascending order: 17 comes
    // before 27 though 27 is taken first.
    ASSERT_EQ(forward, "32x12x17x27");
    for (const char *same : {"32x12x27x17", "32x12x17x27", "32x12"}) {
        ASSERT_TRUE(read_hub_move(two, s2, same, m, error)) << same << ": " << error;
    }
    // Among these, 32x12x27 names one of the two captured pieces, 32x12x27x17x18 one too many, and
    // 32x21 stops after the first jump although the capture goes on.
    for (const char *bad : {"32-27", "32x12x27", "32x12x27x17x18", "32x21", "31-27", "32x12x", "x", "", "51-46",
                            "32-28-23", "32x12-17"}) {
        EXPECT_FALSE(read_hub_move(two, s2, bad, m, error)) << bad;
    }
}

TEST(HubLevel, ReadsLimitsAndRefusesBadValues) {
    const struct {
        const char *text;
        bool ok;
    } cases[] = {
        {"level depth=12", true},     {"level nodes=100000", true}, {"level move-time=2.5", true},
        {"level time=60 inc=1", true}, {"level moves=40 time=300", true}, {"level infinite", true},
        {"level depth=0", false},     {"level depth=x", false},     {"level depth=3.5", false},
        {"level move-time=-1", false}, {"level move-time=nan", false}, {"level moves=40", false},
        {"level inc=2", false},       {"level", false},             {"level depth", false},
    };
    for (const auto &c : cases) {
        HubLine line;
        std::string error;
        // Bad levels are still well-formed Hub lines, so the refusal has to come from
        // read_hub_level. Moves or an increment alone, without time, are among them.
        ASSERT_TRUE(parse_hub_line(c.text, line, error));
        HubLevel level;
        level.depth = 7;
        EXPECT_EQ(read_hub_level(line, level, error), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(level.depth, 7) << "a refused level changes nothing: " << c.text;
        }
    }
}

TEST(HubLevel, PlansTheMoveAsTheGameClockDoes) {
    HubLevel depth;
    depth.depth = 9;
    const HubSearchLimits d = hub_search_limits(depth, 40, false);
    EXPECT_EQ(d.limits.depth, 9);
    EXPECT_TRUE(d.limits.analysis);
    // A bound this large keeps time from ending a search that is limited by depth.
    EXPECT_GE(d.limits.time_per_move, 1e8);
    EXPECT_EQ(d.time_per_move_s, 0);

    HubLevel period;
    period.clock = true;
    period.time_s = 300;
    period.moves = 40;
    EXPECT_DOUBLE_EQ(hub_search_limits(period, 40, false).limits.time_per_move,
                     period_time_per_move(300, 40, 0, 40, false));
    HubLevel increment;
    increment.clock = true;
    increment.time_s = 60;
    increment.increment_s = 2;
    // The plan starts from 62: the 60 seconds left plus the 2 of the increment.
    EXPECT_DOUBLE_EQ(hub_search_limits(increment, 40, false).limits.time_per_move,
                     increment_time_per_move(62, 2, 0, 40, false));
    HubLevel fixed;
    fixed.move_time_s = 1.5;
    const HubSearchLimits f = hub_search_limits(fixed, 40, false);
    ASSERT_TRUE(f.time_limits.has_value());
    EXPECT_DOUBLE_EQ(f.time_limits->hard, 1.5);
}

}  // namespace
