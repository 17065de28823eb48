/*
 * Covers the text record that lets a match be continued: a settings line, then one line for each
 * finished game. Single lines are first turned into text and back. The file tests then write raw
 * contents, open them with open_match_record and compare the games returned, the error and the
 * bytes left on disk. A damaged end is cut off and the match goes on, whereas different settings,
 * earlier damage or a repeated game are refused.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "training/match_record.h"

namespace {

TEST(MatchRecord, GameLinesReadBack) {
    // A's result and colour against the result for White in the line.
    struct Case {
        // The fields are game, opening, a_white, for_a and plies. Games count from 0 here but from
        // 1 in the line, while the opening is written as it is. for_a holds A's points, 2 for a
        // win and 1 for a draw; with A as Black, for_a 2 becomes "0-2" because White's points come
        // first.
        RecordedGame game;
        const char *line;
    } cases[] = {
        {{0, 0, false, 2, 107}, "game 1 opening 0 white B result 0-2 plies 107"},
        {{1, 0, true, 2, 104}, "game 2 opening 0 white A result 2-0 plies 104"},
        {{40, 20, true, 0, 61}, "game 41 opening 20 white A result 0-2 plies 61"},
        {{41, 20, false, 1, 250}, "game 42 opening 20 white B result 1-1 plies 250"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(recorded_game_line(c.game), c.line);
        RecordedGame back;
        ASSERT_TRUE(read_recorded_game(c.line, back)) << c.line;
        EXPECT_EQ(std::tuple(back.game, back.opening, back.a_white, back.for_a, back.plies),
                  std::tuple(c.game.game, c.game.opening, c.game.a_white, c.game.for_a, c.game.plies))
            << c.line;
    }
    // These lines fail for different reasons: a cut or absent ply count, game 0 where numbering
    // starts at 1, a player other than A or B, points that do not add up to 2, text after the end,
    // a negative opening, and nothing at all.
    for (const char *bad : {"game 2 opening 0 white A result 2-0 plie", "game 2 opening 0 white A result 2-0",
                            "game 0 opening 0 white A result 2-0 plies 4", "game 2 opening 0 white C result 2-0 plies 4",
                            "game 2 opening 0 white A result 2-1 plies 4", "game 2 opening 0 white A result 2-0 plies 4 x",
                            "game 2 opening -1 white A result 2-0 plies 4", ""}) {
        RecordedGame g;
        EXPECT_FALSE(read_recorded_game(bad, g)) << bad;
    }
}

// Gives each test a directory of its own, removed afterwards. The process id in the name keeps
// test programs that run at the same time apart.
class MatchRecordFile : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::string path;
    const std::string settings = "tarnwick match: a weights x.bin; b weights y.bin; depth 2";

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("tw_match_record_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        path = (dir / "record.txt").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Binary mode keeps newlines and zero bytes exactly as given, which the comparisons of whole
    // files rely on.
    void write(const std::string &text) const { std::ofstream(path, std::ios::binary) << text; }
    std::string text() const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(MatchRecordFile, NewFileGetsTheSettingsAndGamesFollow) {
    // The leftover entry shows that opening a record empties the vector first.
    std::vector<RecordedGame> games{{3, 1, true, 1, 9}};
    std::string error;
    ASSERT_TRUE(open_match_record(path, settings, games, error)) << error;
    EXPECT_TRUE(games.empty());
    EXPECT_EQ(text(), settings + "\n");
    // Game 1 goes in before game 0: reading must accept this and keep the order of the file.
    ASSERT_TRUE(append_record_line(path, recorded_game_line({1, 0, true, 2, 104}), error)) << error;
    ASSERT_TRUE(append_record_line(path, recorded_game_line({0, 0, false, 0, 80}), error)) << error;
    ASSERT_TRUE(open_match_record(path, settings, games, error)) << error;
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].game, 1);
    EXPECT_EQ(games[1].for_a, 0);
}

TEST_F(MatchRecordFile, DamagedLastLineIsDroppedAndCut) {
    const std::string kept = settings + "\ngame 1 opening 0 white B result 0-2 plies 107\n";
    // The tails differ in form: no newline, a complete line, and zero bytes. All must vanish from
    // the file too, since the next game is appended at its end.
    struct Case {
        const char *name;
        std::string tail;
    } cases[] = {
        {"cut by a kill", "game 2 opening 0 white A res"},
        {"whole line of garbage", "game 2 opening\n"},
        {"zeros after a machine stop", std::string(12, '\0')},
    };
    for (const Case &c : cases) {
        write(kept + c.tail);
        std::vector<RecordedGame> games;
        std::string error;
        ASSERT_TRUE(open_match_record(path, settings, games, error)) << c.name << ": " << error;
        EXPECT_EQ(games.size(), 1u) << c.name;
        EXPECT_EQ(text(), kept) << c.name;
    }
    // A settings line cut off: the record starts afresh.
    write(settings.substr(0, 10));
    std::vector<RecordedGame> games;
    std::string error;
    ASSERT_TRUE(open_match_record(path, settings, games, error)) << error;
    EXPECT_EQ(text(), settings + "\n");
}

TEST_F(MatchRecordFile, RecordsThatCannotBeContinuedAreRefused) {
    const std::string game = "game 1 opening 0 white B result 0-2 plies 107\n";
    struct Case {
        const char *name;
        std::string text;
        const char *reason;
    } cases[] = {
        {"other settings", "tarnwick match: a weights x.bin; b weights y.bin; depth 3\n" + game, "other settings"},
        {"damage before the last line", settings + "\nnonsense\n" + game, "line 2 is no game"},
        {"a game twice", settings + "\n" + game + game, "records game 1 twice"},
    };
    for (const Case &c : cases) {
        write(c.text);
        std::vector<RecordedGame> games;
        std::string error;
        EXPECT_FALSE(open_match_record(path, settings, games, error)) << c.name;
        EXPECT_NE(error.find(path), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(text(), c.text) << c.name << ": the file must stay as it was";
    }
}

}  // namespace
