/*
 * Checks how PDN text is cut into games and elements: where a result or a tag ends a game, what
 * happens to comments, and that three ways of reading agree. Whole texts are parsed at once,
 * single games are read from indexed offsets, and files are read with different line ends. Small
 * helpers count and find elements, and the replay helper shows whether the moves still work.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "pdn_test_util.h"

namespace {

int count_kind(const PdnGame &g, PdnKind kind) {
    int n = 0;
    for (const PdnElement &e : g.elements) n += e.kind == kind;
    return n;
}

// Gives the first tag of that name, or null. The pointer leads into the game's own elements, so
// the game must outlive it.
const PdnElement *find_tag(const PdnGame &g, const std::string &name) {
    for (const PdnElement &e : g.elements)
        if (e.kind == PDN_TAG && e.name == name) return &e;
    return nullptr;
}

TEST(PdnReader, ResultEndsTheGameAndGivesAResultTag) {
    // Results in 1-0 style are turned into the two-point form: 1-0 becomes 2-0 and 1/2-1/2 becomes
    // 1-1. An unfinished "*" adds no tag.
    struct Case {
        const char *result;
        const char *tag;  // nullptr: no Result tag
    } cases[] = {{"*", nullptr}, {"2-0", "2-0"}, {"1-0", "2-0"}, {"0-1", "0-2"},
                 {"0-2", "0-2"}, {"1-1", "1-1"}, {"1/2-1/2", "1-1"}};
    for (const Case &c : cases) {
        const std::string text = std::string("1. 32-28 19-23 2. 28x19 14x23 ") + c.result + " {after}";
        PdnGames games;
        parse_pdn_text(text, games);
        ASSERT_EQ(games.size(), 2u) << text;  // the comment after the result begins another game
        EXPECT_EQ(count_kind(games[0], PDN_MOVE), 4) << text;
        const PdnElement *tag = find_tag(games[0], "Result");
        if (c.tag) {
            ASSERT_NE(tag, nullptr) << text;
            EXPECT_EQ(tag->text, c.tag);
        } else {
            EXPECT_EQ(tag, nullptr) << text;
        }
    }
}

TEST(PdnReader, ExistingResultTagIsKept) {
    // The moves close with 2-0 but the tag says 0-2: the tag wins, and no second one is added.
    const PdnGame g = only_game("[Result \"0-2\"] 1. 32-28 2-0");
    EXPECT_EQ(count_kind(g, PDN_TAG), 1);
    EXPECT_EQ(find_tag(g, "Result")->text, "0-2");
}

TEST(PdnReader, TagAfterAMoveStartsTheNextGame) {
    PdnGames games;
    // The first game has no result, so only the tag after its move can end it. The White tag
    // follows another tag, not a move, and stays in the second game.
    parse_pdn_text("[Event \"one\"]\n1. 32-28\n[Event \"two\"][White \"W\"]\n1. 33-28", games);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(find_tag(games[0], "Event")->text, "one");
    EXPECT_EQ(find_tag(games[1], "Event")->text, "two");
    EXPECT_NE(find_tag(games[1], "White"), nullptr);
    EXPECT_EQ(count_kind(games[0], PDN_MOVE), 1);
    EXPECT_EQ(count_kind(games[1], PDN_MOVE), 1);
}

TEST(PdnReader, UnreadableFenCommentStaysAComment) {
    // X is no side to move, so the FEN can't be read. The text is kept, slashes included, as
    // element 1 right after the move 32-28.
    const PdnGame g = only_game("1. 32-28 /FEN \"X:W1:B2\"/ 19-23 *");
    EXPECT_EQ(count_kind(g, PDN_FEN), 0);
    ASSERT_GE(g.elements.size(), 2u);
    EXPECT_EQ(g.elements[1].kind, PDN_COMMENT);
    EXPECT_TRUE(g.elements[1].text.starts_with("/FEN"));
    EXPECT_EQ(replay_all(g).error, "") << "the comment does not disturb the moves";
}

// Four games despite the name: the stray comment after "*" opens one of its own, and the tag of
// "c" ends that one because moves came before it.
const char *const THREE_GAMES =
    "[Event \"a\"]\n1. 32-28 {c} 19-23 2-0\n\n"
    "[Event \"b\"]\n[Result \"*\"]\n1. 33-29 *\n"
    "{stray} 1. 34-30 20-25\n"
    "[Event \"c\"]\n/FEN \"B:W31:B19\"/ 1. ... 19-23";

TEST(PdnReader, IndexedGamesReadOneByOneMatchTheWholeText) {
    PdnGames whole;
    parse_pdn_text(THREE_GAMES, whole);
    const std::vector<std::size_t> starts = index_pdn_games(THREE_GAMES);
    ASSERT_EQ(starts.size(), whole.size());
    ASSERT_EQ(whole.size(), 4u);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // Each game is read from its own offset to the end of the text, so the reader must find by
        // itself where the game stops.
        std::string_view rest = std::string_view(THREE_GAMES).substr(starts[i]);
        PdnGame one;
        // Three stale elements are put in first; if they survived, the size check below would
        // fail.
        one.elements.resize(3);  // old elements are dropped
        parse_one_game(rest, one);
        PdnGame expected = whole[i];
        // Reading a single game leaves comments out, while parsing the whole text keeps them, so
        // they are removed before comparing. A readable FEN comment has its own kind and must
        // appear in both.
        std::erase_if(expected.elements, [](const PdnElement &e) { return e.kind == PDN_COMMENT; });
        ASSERT_EQ(one.elements.size(), expected.elements.size()) << "game " << i;
        for (std::size_t k = 0; k < one.elements.size(); ++k) {
            EXPECT_EQ(one.elements[k].kind, expected.elements[k].kind);
            EXPECT_EQ(one.elements[k].text, expected.elements[k].text);
            EXPECT_EQ(pdn_move_text_or_empty(one.elements[k]), pdn_move_text_or_empty(expected.elements[k]));
        }
    }
}

TEST(PdnReader, OneGameStopsBeforeTheNextGamesTag) {
    std::string_view rest = "[Event \"a\"] 1. 32-28 19-23 [Event \"b\"] 1. 31-27";
    PdnGame g;
    parse_one_game(rest, g);
    EXPECT_EQ(count_kind(g, PDN_MOVE), 2);
    // The view is moved on to just behind 19-23, with the space still in front, so the next call
    // begins at the second game's tag.
    EXPECT_EQ(rest, " [Event \"b\"] 1. 31-27");
    parse_one_game(rest, g);
    EXPECT_EQ(find_tag(g, "Event")->text, "b");
    EXPECT_EQ(count_kind(g, PDN_MOVE), 1);
}

class PdnFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("pdn_reader_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Written in binary, so the CR and LF bytes reach the file exactly as the test gives them.
    std::string write(const std::string &name, const std::string &bytes) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::filesystem::path dir_;
};

TEST_F(PdnFile, LineEndsOfEveryPlatformReadAlike) {
    const std::string lf = "[Event \"e\"]\n{two\nlines}\n1. 32-28 19-23\n*\n";
    std::string crlf, cr;
    // One text in three forms: each line feed becomes CR-LF in the second and a lone CR in the
    // third.
    for (char c : lf) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
    }
    for (const std::string &bytes : {lf, crlf, cr}) {
        PdnGames games;
        read_pdn_file(write("g.pdn", bytes), games);
        ASSERT_EQ(games.size(), 1u);
        // The tag, the comment and two moves; the closing "*" leaves no element.
        ASSERT_EQ(games[0].elements.size(), 4u);
        // Line ends inside a comment are unified too, so all three forms give a plain line feed
        // here.
        EXPECT_EQ(games[0].elements[1].text, "{two\nlines}");
        // The start and the positions after the two moves.
        EXPECT_EQ(replay_all(games[0]).states.size(), 3u);
    }
}

TEST_F(PdnFile, MissingFileRaisesTheMessage) {
    const std::string path = (dir_ / "none.pdn").string();
    PdnGames games;
    try {
        read_pdn_file(path, games);
        // Reached only if nothing was thrown, so a silent return also fails the test.
        FAIL() << "no error";
    } catch (const PdnError &e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + path + " for reading");
    }
}

}  // namespace
