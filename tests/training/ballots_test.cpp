/*
 * Checks the two lists of opening ballots and the starts of self-play games. The lists are held to
 * fixed sizes, one side to move and legal positions, then searched by move text for sequences that
 * must be in or out. Self-play starts are asked for twice with equal arguments, which must agree,
 * and over forty games, which must vary.
 */
#include <gtest/gtest.h>

#include <set>

#include "board/movegen.h"
#include "training/ballots.h"
#include "training/selfplay.h"

namespace {

bool has_text(const std::vector<Opening> &list, const std::string &text) {
    for (const Opening &o : list)
        if (o.text == text) return true;
    return false;
}

TEST(Ballots, CountsSidesAndDistinctPositions) {
    struct Case {
        const std::vector<Opening> *list;
        std::size_t count;
        // White opens, so it is White's turn again after two moves and Black's after three.
        int side;
    } cases[] = {{&two_move_ballots(), 79, WHITE}, {&three_move_ballots(), 493, BLACK}};
    for (const Case &c : cases) {
        ASSERT_EQ(c.list->size(), c.count);
        // A ballot listed twice would leave this set smaller than the list. It holds texts, so two
        // move orders that reach one position count as two.
        std::set<std::string> texts;
        for (const Opening &o : *c.list) {
            EXPECT_EQ(o.side, c.side) << o.text;
            EXPECT_TRUE(is_legal_position(o.position)) << o.text;
            texts.insert(o.text);
        }
        EXPECT_EQ(texts.size(), c.count);
    }
}

TEST(Ballots, SkippedSequencesAreMissingAndOthersPresent) {
    EXPECT_FALSE(has_text(two_move_ballots(), "31-27 16-21"));
    EXPECT_FALSE(has_text(two_move_ballots(), "32-27 16-21"));
    EXPECT_TRUE(has_text(two_move_ballots(), "32-28 18-23"));
    EXPECT_FALSE(has_text(three_move_ballots(), "31-27 16-21 27-16"));  // a capture, skipped
    EXPECT_FALSE(has_text(three_move_ballots(), "35-30 20-24 34-29"));  // last of the list
    EXPECT_TRUE(has_text(three_move_ballots(), "32-28 17-21 37-32"));
    EXPECT_FALSE(has_text(three_move_ballots(), "32-28 18-23 37-32"));
    EXPECT_TRUE(has_text(three_move_ballots(), "33-28 18-23 39-33"));
}

TEST(SelfplayStart, SameSeedSameStartAndStartsVary) {
    std::set<std::string> starts;
    for (int game = 0; game < 40; ++game) {
        const GameLine a = selfplay_start(7, game, 3);
        const GameLine b = selfplay_start(7, game, 3);
        ASSERT_EQ(a.positions.size(), 1u);
        EXPECT_EQ(a.positions[0], b.positions[0]);
        EXPECT_EQ(a.sides[0], b.sides[0]);
        MoveList list;
        EXPECT_GT(generate_moves(a.positions[0], a.sides[0], list), 0);
        starts.insert(std::to_string(a.positions[0].black) + "/" + std::to_string(a.positions[0].white));
    }
    // At least 36 different starts out of 40, so a few chance repeats are allowed.
    EXPECT_GT(starts.size(), 35u);
    EXPECT_FALSE(selfplay_start(7, 3, 3).positions[0] == selfplay_start(8, 3, 3).positions[0]);
}

}  // namespace
