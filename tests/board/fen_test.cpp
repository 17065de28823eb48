/*
 * Checks reading FEN text into a position and a side, and writing both back. Table cases compare
 * the rewritten text instead of bitboards, so they exercise the reader and the writer together.
 * The reader returns 0 when it accepts a text and 1 when it refuses it.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board_test_util.h"

namespace {

// For refused texts only the result is compared, so their side and written fields are just
// fillers, -1 and nullptr.
struct FenCase {
    const char *text;
    int result;
    int side;
    const char *written;  // the position written back
};

TEST(Fen, ReadsTheseTexts) {
    const FenCase cases[] = {
        {"W:W31-50:B1-20", 0, WHITE, "W:W31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50:B1,2,3,4,5,6,7,8,"
                                     "9,10,11,12,13,14,15,16,17,18,19,20"},
        {"w:wk10,k20:b1", 0, WHITE, "W:WK10,K20:B1"},
        {"B:W32:B19.", 0, BLACK, "B:W32:B19"},
        {"\"B:W32:B19.\"", 0, BLACK, "B:W32:B19"},
        {"  W:W:B1", 0, WHITE, "W:W:B1"},
        {"B:BK46-50:W1", 0, BLACK, "B:W1:BK46,K47,K48,K49,K50"},
        {"W:1,2:W3", 0, WHITE, "W:W3:B1,2"},  // groups before a colour letter are Black's
        {"W:W5,5,5:B5", 0, WHITE, "W:W5:B5"},  // lenient: repeats and a square in both colours
        {"W:W12 :B3", 0, WHITE, "W:W12:B"},     // reading stops at the blank
        // Numbers outside 1..50 add nothing beyond square 50: alone they are
        // ignored, closing a range they end it at 50.
        {"W:W51,0,99999999999999999999,7:B48-60", 0, WHITE, "W:W7:B48,49,50"},
        {"X:W1:B2", 1, -1, nullptr},
        {"W;W1", 1, -1, nullptr},
        {"", 1, -1, nullptr},
    };
    for (const FenCase &c : cases) {
        // Starts with stray bits set, so a reader that adds to the old position instead of
        // replacing it gives a wrong text.
        Position p{1, 2, 3};
        int side = -1;
        EXPECT_EQ(fen_to_position(c.text, p, side), c.result) << c.text;
        // Must come before the text comparison, since written is a null pointer in the refused
        // cases.
        if (c.result != 0) continue;
        EXPECT_EQ(side, c.side) << c.text;
        EXPECT_EQ(position_to_fen(p, side), c.written) << c.text;
    }
}

// Even a refused text changes both outputs: the board is emptied and the side follows the first
// letter. A caller that needs the old values must keep a copy.
TEST(Fen, PositionIsClearedEvenWhenTheColonIsMissing) {
    Position p = start_position();
    int side = WHITE;
    EXPECT_EQ(fen_to_position("B W1", p, side), 1);
    EXPECT_EQ(p, Position{});
    EXPECT_EQ(side, BLACK);
}

TEST(Fen, TagWrapsTheText) {
    char out[300];
    const int n = fen_tag(start_position(), BLACK, "\n", out);
    EXPECT_EQ(std::string(out), "[FEN \"" + position_to_fen(start_position(), BLACK) + "\"]\n");
    EXPECT_EQ(n, static_cast<int>(std::string(out).size()));
}

TEST(Fen, RandomPositionsReadBackUnchanged) {
    std::mt19937_64 rng(4);
    for (int i = 0; i < 2000; ++i) {
        // Asks for 0 to 44 pieces, so empty boards occur too; fewer may be placed, because a
        // square drawn twice is skipped. The fixed seed repeats the same positions on each run.
        const Position p = random_position(rng, static_cast<int>(rng() % 45), 30);
        const int side = static_cast<int>(rng() % 2);
        Position q;
        int back = -1;
        ASSERT_EQ(fen_to_position(position_to_fen(p, side), q, back), 0);
        ASSERT_EQ(q, p);
        ASSERT_EQ(back, side);
    }
}

}  // namespace
