#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "pdn/pdn_file_stream.h"
#include "pdn_test_util.h"

namespace {

std::string temp_file(const std::string &name, const std::string &bytes) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              (name + "-" + std::to_string(::getpid()))).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Each element as one line: its kind, texts and move.
std::string described(const PdnGame &g) {
    std::string out;
    for (const PdnElement &e : g.elements)
        out += std::to_string(e.kind) + " " + e.name + " " + e.text + " " + pdn_move_text_or_empty(e) + "\n";
    return out;
}

std::vector<std::string> streamed_games(const std::string &path, PdnFileStream &stream) {
    std::string why;
    EXPECT_TRUE(open_pdn_stream(stream, path, why)) << why;
    std::vector<std::string> games;
    PdnGame game;
    while (next_pdn_game(stream, game)) games.push_back(described(game));
    close_pdn_stream(stream);
    return games;
}

// Read in pieces, a file gives the games of the whole text: tokens and
// CR-LF line ends that straddle the pieces, a comment longer than a piece,
// a game without a result and one started by a tag after moves.
TEST(PdnFileStream, GivesTheGamesOfTheWholeText) {
    std::string text;
    for (int i = 0; i < 40000; ++i)  // about 3.5 MB: pieces end inside games
        text += "[Event \"game " + std::to_string(i) + "\"]\r\n1. 32-28 19-23 2. 28x19 {a comment} 14x23 " +
                (i % 3 == 0 ? "2-0" : i % 3 == 1 ? "*" : "1-1") + "\r\n\r\n";
    text += "[Event \"long\"]\r\n1. 32-28 {" + std::string(3 << 20, 'x') + "} 19-23\r\n";
    text += "/FEN \"W:W32:B27\"/ 32x21\r\n[Event \"after moves\"]\r\n1. 31-27";
    const std::string path = temp_file("stream.pdn", text);

    PdnGames whole;
    parse_pdn_text(read_pdn_text_file(path), whole);
    PdnFileStream stream;
    const std::vector<std::string> games = streamed_games(path, stream);
    ASSERT_EQ(games.size(), whole.size());
    for (std::size_t i = 0; i < games.size(); ++i) ASSERT_EQ(games[i], described(whole[i])) << "game " << i + 1;
    EXPECT_EQ(stream.bytes, text.size());
    EXPECT_FALSE(mostly_unreadable(stream));
    std::filesystem::remove(path);
}

TEST(PdnFileStream, TellsTextThatIsNotPdn) {
    struct Case {
        std::string bytes;
        bool unreadable;
    };
    const Case cases[] = {
        {"1. 32-28 19-23 *\n", false},
        {std::string("[\0E\0v\0e\0n\0t\0", 12), true},  // UTF-16
        {"These are not the moves you are looking for; 3 of them.\n", true},
    };
    for (const Case &c : cases) {
        const std::string path = temp_file("kind.pdn", c.bytes);
        PdnFileStream stream;
        streamed_games(path, stream);
        EXPECT_EQ(mostly_unreadable(stream), c.unreadable) << c.bytes;
        std::filesystem::remove(path);
    }
}

TEST(PdnFileStream, RefusesWhatIsNoRegularFile) {
    PdnFileStream stream;
    std::string why;
    EXPECT_FALSE(open_pdn_stream(stream, std::filesystem::temp_directory_path().string(), why));
    EXPECT_EQ(why, "is a folder");
}

}  // namespace
