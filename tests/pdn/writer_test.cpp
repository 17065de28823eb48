/*
 * Covers the way from moves to PDN text: the notation of one move, the building of game elements
 * from positions, the layout of a whole record, and the writing of records to a file. Most
 * expected texts are compared character by character, so a change of indent or line end shows up
 * here. Where the layout is not the point, the text is read back and replayed instead.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "board/movegen.h"
#include "pdn/pdn_build.h"
#include "pdn/pdn_writer.h"
#include "pdn_test_util.h"
#include "random_games.h"

namespace {

// A final newline does not add an empty last line, because getline then finds nothing more to
// read.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

PdnMove move_of(const char *text) {
    std::string_view rest = text;
    PdnElement e;
    // EXPECT is used because the fatal ASSERT macros cannot stand in a function that returns a
    // value.
    EXPECT_EQ(pdn_next_token(rest, true, e), PDN_MOVE) << text;
    return e.move;
}

TEST(PdnMoveText, Forms) {
    EXPECT_EQ(pdn_move_text(move_of("32-28")), "32-28");
    EXPECT_EQ(pdn_move_text(move_of("19 X 28")), "19x28");
    // The tokenizer keeps one capture flag for the move, not each separator, so mixed separators
    // all come out as x.
    EXPECT_EQ(pdn_move_text(move_of("28-19x10-5")), "28x19x10x5");
}

// The PDN move of the one legal move reaching `after`.
PdnMove added_move(const char *fen, const char *after_fen) {
    // Only the position of the second FEN is used. It must be reachable by one legal move, or
    // add_move_element throws.
    const PdnReplayState s = state_from_fen(fen), after = state_from_fen(after_fen);
    PdnGame g;
    add_move_element(g, s.position, s.side_to_move, after.position);
    EXPECT_EQ(g.elements.size(), 1u);
    return g.elements.empty() ? PdnMove{} : g.elements[0].move;
}

TEST(PdnBuild, MoveElementsCarryAPathOnlyWhenNeeded) {
    EXPECT_EQ(pdn_move_text(added_move("W:W32:B19", "B:W28:B19")), "32-28");
    EXPECT_EQ(pdn_move_text(added_move("W:W28:B23", "B:W19:B")), "28x19");
    // The man captures of 21 end on 5 by two routes (over 27 or over 17 first).
    const char *men = "W:W21:B10,17,18,19,26,27,28";
    MoveList list;
    MoveDescriptions desc;
    const PdnReplayState s = state_from_fen(men);
    // All three captures take four men. Two end on 5, and the third goes round over 27, 28, 18 and
    // 17 back to 21; either direction takes the same men, so it is one move.
    ASSERT_EQ(generate_moves_described(s.position, WHITE, list, desc), 3);
    std::vector<std::string> texts;
    for (int i = 0; i < list.count; ++i) {
        PdnGame g;
        // A generated move serves as the position after it, so it can be passed as the target and
        // later compared with the replayed position.
        add_move_element(g, s.position, WHITE, list.moves[i]);
        texts.push_back(pdn_move_text(g.elements[0].move));
        // Each text, read back, replays to that very move.
        const Replayed r = replay_all(only_game(std::string("[FEN \"") + men + "\"] " + texts.back()));
        ASSERT_EQ(r.error, "") << texts.back();
        EXPECT_EQ(r.states[1].position, list.moves[i]) << texts.back();
    }
    // Both routes share the end 23x14x5 and differ in the first landing square, 32 or 12, so the
    // path is what tells them apart.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "21x32x23x14x5"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "21x12x23x14x5"), 1);
}

TEST(PdnBuild, IllegalMoveIsRefused) {
    PdnGame g;
    Position after = start_position();
    // The exclusive or clears 32, where a white man stands, and sets the empty 23. That moves a
    // man two rows without a capture, which no legal move does.
    after.white ^= square_number_bit(32) | square_number_bit(23);
    EXPECT_THROW(add_move_element(g, start_position(), WHITE, after), PdnError);
    try {
        add_move_element(g, start_position(), WHITE, after);
    } catch (const PdnError &e) {
        EXPECT_STREQ(e.what(), "Illegal move");
    }
    // Both refused calls must leave the game without a half-added element.
    EXPECT_TRUE(g.elements.empty());
}

TEST(PdnBuild, CommentGoesBeforeItsPlace) {
    PdnGame g = only_game("32-28 19-23");
    std::size_t place = 1;
    insert_comment_element(g, place, "{book}");
    ASSERT_EQ(g.elements.size(), 3u);
    // The index stays 1 and so now refers to the comment; the move that was there has shifted to
    // 2.
    EXPECT_EQ(place, 1u);
    EXPECT_EQ(g.elements[1].text, "{book}");
    EXPECT_EQ(pdn_move_text(g.elements[2].move), "19-23");
}

TEST(PdnRecordWriter, LayoutOfTagsMovesAndComments) {
    PdnGame g;
    add_tag_element(g, "Event", "Analysis");
    const PdnGame moves = only_game("32-28 {best} {forced} 19-23 28x19 14x23");
    g.elements.insert(g.elements.end(), moves.elements.begin(), moves.elements.end());
    // The second comment is indented by nine columns, the width of "1. 32-28 ". The moves carry no
    // result, so the record is closed with an asterisk.
    EXPECT_EQ(game_record_text(g, PDN_LINE_AFTER_COMMENT),
              "[Event \"Analysis\"]\n"
              "1. 32-28 {best}\n"
              "         {forced}\n"  // under the first comment
              "   19-23\n"
              "2. 28x19\n"
              "   14x23\n"
              "*\n\n\n");
    // Without flag 1 comments run on in the line of their move.
    EXPECT_EQ(game_record_text(only_game("32-28 {a} {b} 19-23 {c}"), 0),
              "1. 32-28 {a} {b}\n   19-23 {c}\n*\n\n\n");
}

TEST(PdnRecordWriter, BlackToMoveStartsWithEllipsis) {
    PdnGame g;
    add_tag_element(g, "FEN", "B:W32,33:B19,K1");
    const PdnGame moves = only_game("19-23 33-28 1-6");
    g.elements.insert(g.elements.end(), moves.elements.begin(), moves.elements.end());
    // The missing white move takes up number 1, so the first white move played is number 2.
    EXPECT_EQ(game_record_text(g, 0),
              "[FEN \"B:W32,33:B19,K1\"]\n"
              "1. ...\n"
              "   19-23\n"
              "2. 33-28\n"
              "   1-6\n"
              "*\n\n\n");
}

TEST(PdnRecordWriter, BlackMovesStandUnderWhiteMovesFromMoveTen) {
    PdnGame g;
    Position p = start_position();
    int side = WHITE;
    MoveList list;
    for (int ply = 0; ply < 22; ++ply) {
        ASSERT_GT(generate_moves(p, side, list), 0);
        add_move_element(g, p, side, list.moves[0]);
        p = list.moves[0];
        side ^= 1;
    }
    const std::vector<std::string> lines = lines_of(game_record_text(g, 0));
    ASSERT_GE(lines.size(), 22u);
    EXPECT_TRUE(lines[16].starts_with("9. ")) << lines[16];
    EXPECT_TRUE(lines[17].starts_with("   ") && lines[17][3] != ' ') << lines[17];
    EXPECT_TRUE(lines[18].starts_with("10. ")) << lines[18];
    EXPECT_TRUE(lines[19].starts_with("    ") && lines[19][4] != ' ') << lines[19];
    EXPECT_TRUE(lines[20].starts_with("11. ")) << lines[20];
}

TEST(PdnRecordWriter, FenElementLine) {
    PdnGame g = only_game("32-28");
    add_fen_element(g, state_from_fen("B:W28:B19").position, BLACK);
    const PdnGame more = only_game("19-23");
    g.elements.insert(g.elements.end(), more.elements.begin(), more.elements.end());
    // The set-up gets a line of its own and Black is to move in it, so 19-23 is indented as a
    // black move with no new number.
    EXPECT_EQ(game_record_text(g, 0), "1. 32-28\n/FEN \"B:W28:B19\"/\n   19-23\n*\n\n\n");
}

TEST(PdnRecordWriter, RecordsFileTruncatesOrAppends) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("pdn_records_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "out.pdn").string();
    // The temporary stream is closed at the end of this statement, so the old text is on disk
    // before the writer opens the file.
    std::ofstream(path) << "old text that must go\n";
    PdnGames games;
    parse_pdn_text("[Event \"a\"] 32-28 * [Event \"b\"] 33-28 {x} *", games);
    ASSERT_EQ(games.size(), 2u);
    // Truncating with all games leaves a and b; the next call has no flags and appends game 1,
    // which is b again. That makes the three games expected below.
    EXPECT_TRUE(write_game_records_file(path, PDN_TRUNCATE | PDN_ALL_GAMES, games, 0));
    EXPECT_TRUE(write_game_records_file(path, 0, games, 1));
    EXPECT_TRUE(write_game_records_file(path, 0, games, 7));  // no such game: nothing added
    // The folder none does not exist, so the file cannot be created and the call reports failure,
    // unlike an index past the last game.
    EXPECT_FALSE(write_game_records_file((dir / "none" / "x.pdn").string(), 0, games, 0));
    PdnGames back;
    read_pdn_file(path, back);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(back.size(), 3u);
    const char *events[] = {"a", "b", "b"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i].elements[0].text, events[i]);
        EXPECT_EQ(replay_all(back[i]).states.size(), 2u);
    }
}

}  // namespace
