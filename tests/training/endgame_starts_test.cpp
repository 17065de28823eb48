/*
 * Tests the generator of endgame starts and the reader of start files. The first test parses each
 * generated FEN strictly and checks the position itself; the second writes small files over one
 * another at one path and reads each back.
 */
#include <gtest/gtest.h>

#include <bit>
#include <fstream>

#include "board/fen_strict.h"
#include "board/movegen.h"
#include "training/endgame_starts.h"
#include "training/match.h"

TEST(EndgameStarts, QuietLegalBalancedAndReproducible) {
    EndgameStartOptions o;
    o.count = 300;
    o.min_pieces = 5;
    o.max_pieces = 7;
    o.seed = 7;
    const std::vector<std::string> list = endgame_starts(o);
    ASSERT_EQ(list.size(), 300u);
    EXPECT_EQ(list, endgame_starts(o));
    // Only the seed changes here, so a generator that ignored it would return the same list.
    o.seed = 8;
    EXPECT_NE(list, endgame_starts(o));
    for (const std::string &fen : list) {
        Position p;
        int side = 0;
        ASSERT_EQ(read_fen_strictly(fen, p, side), "") << fen;
        const int black = std::popcount(p.black), white = std::popcount(p.white);
        EXPECT_GE(black + white, 5) << fen;
        EXPECT_LE(black + white, 7) << fen;
        // Allows 3-2, 3-3 or 4-3, but not 4-2.
        EXPECT_LE(std::abs(black - white), 1) << fen;
        EXPECT_FALSE(has_capture(p, BLACK) || has_capture(p, WHITE)) << fen;
    }
}

TEST(EndgameStarts, StartFileLinesAreCheckedOneByOne) {
    const std::string path = ::testing::TempDir() + "starts.txt";
    // The stream is a temporary, closed at the end of the statement, so the text is on file before
    // the reader opens it. The comment, the blank line and the carriage return must not disturb
    // the two starts.
    std::ofstream(path) << "# comment\n\nW:W31,36:B10,K3\r\nB:W31:B10\n";
    std::vector<Opening> starts;
    std::string error;
    ASSERT_TRUE(read_start_positions(path, starts, error)) << error;
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].side, WHITE);
    EXPECT_EQ(starts[1].side, BLACK);

    std::ofstream(path) << "W:W31,36:B10,K3\nW:W31:B10,nonsense\n";
    starts.clear();
    EXPECT_FALSE(read_start_positions(path, starts, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;

    std::ofstream(path) << "# nothing\n";
    starts.clear();
    EXPECT_FALSE(read_start_positions(path, starts, error));
    EXPECT_FALSE(read_start_positions(path + ".missing", starts, error));
}
