// Start positions of a match and the match files.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "board/fen.h"
#include "board/movegen.h"
#include "game/match_ballots.h"
#include "game/match_files.h"
#include "game/match_manager.h"

namespace {

namespace fs = std::filesystem;

// Putting the texts in a set drops repeats, so a ballot listed twice makes the set smaller than
// the list. Both ballot tests compare the two sizes for that reason.
std::set<std::string> texts(const std::vector<MatchOpening> &list) {
    std::set<std::string> all;
    for (const MatchOpening &o : list) all.insert(o.text);
    return all;
}

TEST(MatchBallots, TwoMoveBallotsAreAllPairsButTheTwoSkipped) {
    const auto &list = two_move_ballots();
    // White has 9 first moves and Black 9 replies to each, which makes 81 pairs; without the two
    // skipped ones 79 remain.
    ASSERT_EQ(list.size(), 79u);
    const std::set<std::string> all = texts(list);
    EXPECT_EQ(all.size(), 79u);
    // After either skipped pair White can take at once with 27x16. After 17-21 the man on 16 still
    // stands behind 21, so no capture is possible and that pair stays.
    EXPECT_FALSE(all.count("31-27 16-21"));
    EXPECT_FALSE(all.count("32-27 16-21"));
    EXPECT_TRUE(all.count("31-27 17-21"));
    EXPECT_TRUE(all.count("32-28 18-23"));
    for (const MatchOpening &o : list) {
        // Two half-moves bring the turn back to White, and neither side can have captured yet, so
        // all 20 men a side must still be there.
        EXPECT_EQ(o.side_to_move, WHITE);
        EXPECT_EQ(bit_count(o.position.white), 20);
        EXPECT_EQ(bit_count(o.position.black), 20);
    }
    // Generator order: White's first move groups come together.
    EXPECT_EQ(list.front().text.substr(0, 5), list[1].text.substr(0, 5));
}

// The start position allows 658 sequences of three half-moves, and 658 - 165 = 493.
TEST(MatchBallots, ThreeMoveBallotsLeaveOutEverySkippedSequence) {
    const auto &list = three_move_ballots();
    // 493 are left only when each of the 165 skipped sequences exists.
    ASSERT_EQ(list.size(), 493u);
    const std::set<std::string> all = texts(list);
    EXPECT_EQ(all.size(), 493u);
    // These texts must be spelled just as the list spells them, with x for a capture. A
    // differently written sequence would be absent from the set whether it was skipped or not.
    for (const char *skipped : {"31-27 16-21 27x16", "35-30 20-24 34-29", "34-30 19-23 30-24", "32-28 16-21 28-23"})
        EXPECT_FALSE(all.count(skipped)) << skipped;
    for (const char *kept : {"32-28 18-23 33-29", "33-28 16-21 31-27"}) EXPECT_TRUE(all.count(kept)) << kept;
    for (const MatchOpening &o : list) EXPECT_EQ(o.side_to_move, BLACK);
}

// Gives each test an empty folder of its own and deletes it afterwards, also when an assertion
// fails. The aliases below let several suites share it under their own names.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's files.
        folder = fs::temp_directory_path() / ("tw-match-files-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string write(const std::string &name, const std::string &text) {
        const fs::path p = folder / name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed to a reader.
        std::ofstream(p) << text;
        return p.string();
    }
    fs::path folder;
};

using StartPositions = TempFolder;

TEST_F(StartPositions, TakesTheFinalPositionOfEachGame) {
    // The first game has no FEN tag and begins at the start position; after two half-moves White
    // is to move. The second begins from its own FEN with White to move, so its single move leaves
    // Black to move.
    const std::string file = write("starts.pdn",
                                   "[Event \"a\"]\n1. 32-28 18-23 *\n\n"
                                   "[FEN \"W:W31,32:B19,20\"]\n1. 32-28 *\n");
    std::vector<MatchOpening> list;
    std::string error;
    ASSERT_TRUE(read_start_positions(file, list, error)) << error;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].side_to_move, WHITE);
    // The ballot with the same moves gives an independent expected position. The loop would check
    // nothing if that text were missing, but the first ballot test requires it to be in the list.
    for (const MatchOpening &o : two_move_ballots()) {
        if (o.text == "32-28 18-23") {
            EXPECT_EQ(list[0].position, o.position);
        }
    }
    EXPECT_EQ(bit_count(list[0].position.white), 20);
    EXPECT_TRUE(list[0].position.white & square_number_bit(28));
    EXPECT_TRUE(list[0].position.black & square_number_bit(23));
    EXPECT_EQ(list[0].text, "start position 1");
    EXPECT_EQ(list[1].side_to_move, BLACK);
    EXPECT_TRUE(list[1].position.white & square_number_bit(28));
    EXPECT_EQ(list[1].text, "start position 2");
}

TEST_F(StartPositions, AGameThatCannotBeReplayedNamesItsNumberAndEmptiesTheList) {
    // Game 1 is valid, while in game 2 Black is given White's move 32-28. An opening has thus been
    // readable before the failure, and the list must still come back empty.
    const std::string file = write("bad.pdn", "1. 32-28 *\n\n1. 32-28 32-28 *\n");
    std::vector<MatchOpening> list;
    std::string error;
    EXPECT_FALSE(read_start_positions(file, list, error));
    EXPECT_TRUE(list.empty());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; whatever detail follows the first line is left open.
    EXPECT_EQ(error.rfind("Error in start pos #2\n", 0), 0u) << error;
    EXPECT_FALSE(read_start_positions((folder / "missing.pdn").string(), list, error));
}

using MatchStatsFile = TempFolder;

TEST_F(MatchStatsFile, RoundTripAndDamagedFiles) {
    MatchCounters c;
    c.wins = 3;
    c.losses = 1;
    c.draws = 7;
    c.unknowns = 2;
    const std::string line = match_stats_line("Tarnwick 1.0", "Other", c);
    EXPECT_EQ(line, "Tarnwick 1.0 vs Other:  3 wins, 1 losses, 7 draws, 2 unknowns\n");
    const std::string path = (folder / "dxpstats.txt").string();
    ASSERT_TRUE(write_match_stats(path, line));
    MatchStats s;
    ASSERT_TRUE(read_match_stats(path, s));
    EXPECT_EQ(s.wins, 3);
    EXPECT_EQ(s.losses, 1);
    EXPECT_EQ(s.draws, 7);
    EXPECT_EQ(s.unknowns, 2);
    EXPECT_EQ(s.total(), 13);
    // The three lines fail in different ways: no colon after the names, a list that stops before
    // draws and unknowns, and a word where the number of wins belongs.
    for (const char *bad : {"no colon here", "a vs b:  3 wins, 1 losses", "a vs b: x wins, 1 losses, 2 draws, 3 unknowns"}) {
        write("bad.txt", bad);
        EXPECT_FALSE(read_match_stats((folder / "bad.txt").string(), s)) << bad;
        // The counters still hold 13 from the good file when the loop begins, so a total of 0
        // shows that a failed read clears earlier values.
        EXPECT_EQ(s.total(), 0) << bad;
    }
    EXPECT_FALSE(read_match_stats((folder / "missing.txt").string(), s));
}

// Entries count half-moves from 1. When White began, White's move 10 is entry 2 * 9 + 1 = 19 and
// Black's is 20. When Black began, move 1 has no White half, so both fall one lower, to 18 and 19.
TEST(TakeBack, HistoryEntryOfAMoveNumberAndColour) {
    struct Case {
        int move, colour, first, entry;
    } cases[] = {
        {10, WHITE, WHITE, 19}, {10, BLACK, WHITE, 20}, {10, WHITE, BLACK, 18},
        {10, BLACK, BLACK, 19}, {1, WHITE, WHITE, 1},   {1, BLACK, BLACK, 1},
    };
    for (const Case &k : cases) EXPECT_EQ(takeback_entry(k.move, k.colour, k.first), k.entry) << k.move;
}

}  // namespace
