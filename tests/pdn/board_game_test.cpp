/*
 * Checks how game histories become PDN text and how that text is added to a file. Histories are
 * built from FEN strings or seeded random moves, written out, and compared with the exact expected
 * text. Where the text alone doesn't prove enough, it is parsed and replayed, and the resulting
 * states are held against the history. The append tests work on real files in a directory of their
 * own.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pdn/board_game.h"
#include "pdn_test_util.h"
#include "random_games.h"

namespace {

// A `setup` other than 0 marks a position that was set up; 0 marks one reached from the entry
// before it.
HistoryEntry entry_from_fen(const char *fen, int setup) {
    const PdnReplayState s = state_from_fen(fen);
    return {setup, s.side_to_move, s.position};
}

TEST(BoardGameText, CompactGameFromTheStart) {
    std::vector<HistoryEntry> h{{0, WHITE, start_position()}};
    // Positions after 32-28, 19-23, 28x19 and 14x23. The history holds no moves, so the writer has
    // to find each one from two neighbouring positions.
    const char *const after[] = {"B:W28,31,33-50:B1-20", "W:W28,31,33-50:B1-18,20,23", "B:W19,31,33-50:B1-18,20",
                                 "W:W31,33-50:B1-13,15-18,20,23"};
    for (const char *fen : after) h.push_back(entry_from_fen(fen, 0));
    // The result stands in the tag only: this text closes its moves with "*" even though the tag
    // says 1-1.
    EXPECT_EQ(board_game_text("Club", "2024.05.01", "Ann", "Bob", result_text(3), "\r\n", h),
              "[Event \"Club\"]\r\n[Date \"2024.05.01\"]\r\n[White \"Ann\"]\r\n[Black \"Bob\"]\r\n"
              "[Result \"1-1\"]\r\n"
              "1. 32-28 19-23 2. 28x19 14x23 *\r\n\r\n");
}

// In a games file the result closes the moves as it stands in the tag, and
// reads back as the same result.
TEST(BoardGameText, FileTextClosesTheMovesWithTheResult) {
    // White's man on 32 takes the one on 27 and lands on 21. The first entry is a set-up, hence
    // the FEN tag before the moves.
    const std::vector<HistoryEntry> h{entry_from_fen("W:W32:B27", 1), entry_from_fen("B:W21:B", 0)};
    const std::string text = board_game_file_text("", "", "", "", result_text(1), h);
    EXPECT_EQ(text, "[Event \"\"]\n[Date \"\"]\n[White \"\"]\n[Black \"\"]\n[Result \"2-0\"]\n"
                    "[FEN \"W:W32:B27\"]\n1. 32x21 2-0\n\n");
    PdnGames games;
    parse_pdn_text(text, games);
    // The closing 2-0 ends the game, and the empty line after it must not open a second one.
    ASSERT_EQ(games.size(), 1u);
}

TEST(BoardGameText, ResultTexts) {
    EXPECT_STREQ(result_text(0), "*");
    EXPECT_STREQ(result_text(1), "2-0");
    EXPECT_STREQ(result_text(2), "0-2");
    EXPECT_STREQ(result_text(3), "1-1");
}

TEST(BoardGameText, SetUpsAreWrittenAsFen) {
    // The fourth entry has the same pieces as the third but White to move again. Only its set-up
    // mark explains that, so it is written as a FEN comment and move number 2 appears twice. The
    // writer also puts kings first: "B19,K1" comes out as "BK1,19".
    const std::vector<HistoryEntry> h{entry_from_fen("B:W32,33:B19,K1", 1), entry_from_fen("W:W32,33:B23,K1", 0),
                                      entry_from_fen("B:W29,32:B23,K1", 0), entry_from_fen("W:W29,32:B23,K1", 1),
                                      entry_from_fen("B:W18,32:BK1", 0)};
    const std::string text = board_game_text("", "", "", "", "*", "\n", h);
    EXPECT_EQ(text,
              "[Event \"\"]\n[Date \"\"]\n[White \"\"]\n[Black \"\"]\n[Result \"*\"]\n"
              "[FEN \"B:W32,33:BK1,19\"]\n"
              "1. ... 19-23 2. 33-29 /FEN \"W:W29,32:BK1,23\"/ 2. 29x18 *\n\n");
    const Replayed r = replay_all(only_game(text));
    EXPECT_EQ(r.error, "");
    // Five states: the opening set-up, 19-23, 33-29, the set-up in mid-game and 29x18.
    ASSERT_EQ(r.states.size(), h.size());
    for (std::size_t i = 0; i < h.size(); ++i) {
        EXPECT_EQ(r.states[i].position, h[i].position) << i;
        EXPECT_EQ(r.states[i].side_to_move, h[i].side_to_move) << i;
        EXPECT_EQ(r.states[i].setup, h[i].starts_from_setup) << i;
    }
}

TEST(BoardGameText, StepThatIsNoMoveIsWrittenAsItsPosition) {
    // No single move leads from the start to two lone men, so the step is kept as a position
    // instead of being lost.
    const std::vector<HistoryEntry> h{{0, WHITE, start_position()}, entry_from_fen("B:W40:B1", 0)};
    const std::string text = board_game_text("", "", "", "", "*", "\n", h);
    EXPECT_NE(text.find("/FEN \"B:W40:B1\"/ *"), std::string::npos) << text;
    EXPECT_EQ(replay_all(only_game(text)).error, "");
}

class AppendBoardGame : public ::testing::Test {
protected:
    void SetUp() override {
        // Seed and test name make the directory's name, so the tests of this fixture don't share
        // files.
        dir_ = std::filesystem::temp_directory_path() /
               ("pdn_append_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string content(const std::string &path) {
        // Binary mode keeps line ends as they are; the cases below differ in just those bytes.
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir_;
};

TEST_F(AppendBoardGame, KeepsOneEmptyLineBetweenGames) {
    // A fixed seed gives the same six plies every time, so the expected text can be made from the
    // same history.
    const std::vector<HistoryEntry> h = random_history(7, 6);
    BoardGameTags tags{"Ev", "2024.01.02", "W", "B", 1};
    const std::string game = board_game_text("Ev", "2024.01.02", "W", "B", "2-0", "\n", h);
    // The separator is what must be added between the old bytes and the new game. "1-0" lacks both
    // line ends and gets two, "1-0\n" gets one, and a file that already ends in an empty line gets
    // none. After CR-LF the added end is still a plain LF.
    struct Case {
        const char *before;  // nullptr: no file yet
        const char *separator;
    } cases[] = {
        {nullptr, ""},      {"", ""},         {"1-0", "\n\n"},        {"1-0\n", "\n"},
        {"1-0\n\n", ""},    {"1-0\r\n", "\n"}, {"1-0\r\n\r\n", ""},    {"x", "\n\n"},
        {"\n", ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        const std::string path = (dir_ / (std::string("f") + std::to_string(n++) + ".pdn")).string();
        // A null `before` leaves the file absent, while "" creates an empty one; both must end up
        // holding the game alone.
        if (c.before) std::ofstream(path, std::ios::binary) << c.before;
        EXPECT_EQ(append_board_game(path, tags, h), "");
        EXPECT_EQ(content(path), std::string(c.before ? c.before : "") + c.separator + game)
            << (c.before ? c.before : "(none)");
    }
}

TEST_F(AppendBoardGame, UnwritableFileGivesTheMessage) {
    const std::vector<HistoryEntry> h = random_history(7, 2);
    // The folder no_dir is never created, so the open fails. The failure comes back as text, where
    // success gives an empty string.
    EXPECT_EQ(append_board_game((dir_ / "no_dir" / "g.pdn").string(), BoardGameTags{}, h),
              "Cannot open file for appending.");
}

}  // namespace
