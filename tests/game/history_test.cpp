/*
 * Drives a controller through its commands and checks the game history behind them: recording
 * moves, stepping back and forth, pasting, copying, loading and saving, and the walk back that
 * collects positions for repetition. Entry 0 holds the start and history_pos is one past the entry
 * on display, so the start position is shown at 1, not 0. The fixture plays both sides itself in
 * 2-Player mode, so no engine has to answer. Results are read from the controller and from what
 * the fake view recorded.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/move_text.h"
#include "engine_environment.h"
#include "fake_view.h"
#include "game/commands.h"
#include "game/game_window_text.h"
#include "game/repetition_history.h"
#include "game/text_format.h"

namespace {


// A controller in 2-Player mode: moves are recorded without the engine.
class TwoPlayers : public ::testing::Test {
protected:
    void SetUp() override {
        // The view is attached by hand because controller_init, which also wants an engine, is not
        // used here.
        c.view = &view;
        new_game(c);
        c.gui_mode = TWO_PLAYERS_MODE;
    }
    // The text is looked up among the moves of the side to move on the current board, so a list of
    // moves must alternate sides. A failed ASSERT leaves only this helper; the test that called it
    // runs on with the failure noted.
    void play(const char *text) {
        ASSERT_TRUE(play_user_move(c, find_move(c.current_position, c.side_to_move, text))) << text;
    }
    // Declared before the controller, so it is destroyed after it; the controller keeps a pointer
    // to it.
    FakeView view;
    Controller c;
};

// The start and four moves make five entries. Three steps back take history_pos from 5 to 2, which
// shows entry 1, the board after 32-28 with Black to move. The new move 17-21 becomes entry 2 and
// cuts off what followed, so both counters end at 3.
TEST_F(TwoPlayers, PlayingAfterGoingBackDropsTheLaterMoves) {
    for (const char *m : {"32-28", "19-23", "28x19", "14x23"}) play(m);
    EXPECT_EQ(c.history.history_end, 5);
    EXPECT_EQ(view.game, "1. 32-28  19-23  \n2. 28x19  14x23\n");
    EXPECT_EQ(view.marked, "14x23");
    for (int i = 0; i < 3; ++i) command_navigate(c, CMD_BACK_ONE);
    EXPECT_EQ(c.history.history_pos, 2);
    EXPECT_EQ(c.side_to_move, BLACK);
    EXPECT_EQ(view.marked, "32-28");
    EXPECT_EQ(view.pictures[SIDE_TO_MOVE_BUTTON], IMAGE_BLACK_TO_MOVE);
    play("17-21");
    EXPECT_EQ(c.history.history_pos, 3);
    EXPECT_EQ(c.history.history_end, 3);
    EXPECT_EQ(view.game, "1. 32-28  17-21\n");
    // Forward has nowhere to go now; back to the start and forward to the end.
    command_navigate(c, CMD_FORWARD_ONE);
    EXPECT_EQ(c.history.history_pos, 3);
    command_navigate(c, CMD_BACK_TO_START);
    EXPECT_EQ(c.current_position, start_position());
    EXPECT_EQ(view.marked, "");
    command_navigate(c, CMD_FORWARD_TO_END);
    EXPECT_EQ(c.history.history_pos, 3);
}

// The argument counts entries from 1, so after one move just 1 and 2 are valid. Any of the others
// tried returns 1 and leaves the display where it was; success returns 0.
TEST_F(TwoPlayers, MoveInGameHistoryOutsideTheEntriesChangesNothing) {
    play("32-28");
    for (int n : {0, 3, -1}) {
        EXPECT_EQ(move_in_game_history(c, n), 1);
        EXPECT_EQ(c.history.history_pos, 2);
    }
    EXPECT_EQ(move_in_game_history(c, 1), 0);
    EXPECT_EQ(c.current_position, start_position());
}

TEST_F(TwoPlayers, AFullHistoryStopsRecording) {
    // Setting both counters by hand reaches the limit without playing that many moves.
    c.history.history_pos = c.history.history_end = MAX_HISTORY;
    addto_game_history(c, start_position(), WHITE, 0);
    EXPECT_EQ(c.history.history_end, MAX_HISTORY);
}

TEST_F(TwoPlayers, BlackToMoveFromASetUpStart) {
    // The pasted position becomes entry 0 and is flagged as a set-up, which puts the "FEN" line
    // before the moves.
    paste_text(c, "B:W31,32:B18,19");
    EXPECT_EQ(c.side_to_move, BLACK);
    EXPECT_EQ(c.history.entries[0].starts_from_setup, 1);
    EXPECT_EQ(view.game, "FEN\n");
    EXPECT_EQ(view.marked, "FEN");
    play("18-22");
    play("31-27");
    // Black's opening move takes number 1 with dots in White's place, so White's answer already
    // starts number 2.
    EXPECT_EQ(view.game, "FEN\n1. ... 18-22  \n2. 31-27");
    EXPECT_EQ(view.marked, "31-27");
}

TEST_F(TwoPlayers, PastedGameIsReplayedAndCopiedBack) {
    paste_text(c, "[Event \"club\"]\n1. 32-28 19-23 2. 28x19 14x23 *\n");
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(c.history.history_end, 5);
    EXPECT_EQ(c.side_to_move, WHITE);
    const std::string text = copy_game_text(c);
    // The copy uses \r\n line ends although the pasted text had plain \n.
    EXPECT_NE(text.find("1. 32-28 19-23 2. 28x19 14x23 *\r\n\r\n"), std::string::npos) << text;
    // A clipboard without a game changes nothing.
    paste_text(c, " \n");
    EXPECT_EQ(c.history.history_end, 5);
    EXPECT_EQ(copy_position_text(c).substr(0, 6), "[FEN \"");
    // Five characters: a two-character line end, the star and another line end. A copied position
    // is thus written as a game without moves.
    EXPECT_EQ(copy_position_text(c).substr(copy_position_text(c).size() - 5), "\r\n*\r\n");
}

TEST_F(TwoPlayers, ChangingTheSideToMoveStartsANewHistory) {
    play("32-28");
    // After 32-28 it is Black's turn, so the change gives the move back to White. The old moves no
    // longer lead to this position, and the board on display becomes a new set-up start.
    command_change_side(c);
    EXPECT_EQ(c.side_to_move, WHITE);
    EXPECT_EQ(c.history.history_end, 1);
    EXPECT_EQ(c.history.entries[0].starts_from_setup, 1);
}

TEST_F(TwoPlayers, SearchesAreRefusedWithoutAnEngineSide) {
    start_search(c);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].text, "start_search() called in TWO_PLAYERS_MODE");
    EXPECT_EQ(view.messages[0].caption, "Error");
    // A number start_search has no case for; it must report that and not search.
    c.gui_mode = 11;
    start_search(c);
    EXPECT_EQ(view.messages.back().text, "start_search() called and gui_mode is undefined");
    EXPECT_EQ(c.searches_started, 0);
}

// One controller goes through the modes in turn, so an item enabled by one mode, such as 40113,
// must be disabled again by a later one.
TEST(ModeMenus, ChecksAndAnalysisItemsFollowTheMode) {
    FakeView view;
    Controller c;
    c.view = &view;
    new_game(c);
    set_gui_mode(c, ANALYZE_GAME_MODE);
    EXPECT_FALSE(view.enabled_items[40110]);
    EXPECT_TRUE(view.enabled_items[40113]);
    set_gui_mode(c, DXP_MODE);
    EXPECT_FALSE(view.enabled_items[40113]);
    EXPECT_FALSE(view.enabled_items[40111]);
    set_gui_mode(c, AUTOPLAY_MODE);
    EXPECT_TRUE(view.enabled_items[40114]);
    EXPECT_FALSE(view.enabled_items[40113]);
    EXPECT_TRUE(view.checks[40056]);
    EXPECT_FALSE(view.checks[40053]);
    set_gui_mode(c, SETUP_MODE);
    EXPECT_TRUE(view.checks[40030]);
    EXPECT_EQ(view.status.back(), "Setup mode: use left mouse button for black pieces, right button for white.");
}

TEST(RepetitionHistory, StopsAtTheLastIrreversibleMove) {
    FakeView view;
    Controller c;
    c.view = &view;
    new_game(c);
    int side;
    Position p;
    ASSERT_EQ(fen_to_position("W:WK47,31:BK5", p, side), 0);
    c.current_position = p;
    set_side_to_move(c, side);
    reset_history(c, p, side);
    c.gui_mode = TWO_PLAYERS_MODE;
    // The first move is a man's, the other four are king moves without a capture that bring both
    // kings back. Entries 1 to 5 form the walk, oldest first, and `reversible` counts them 0 to 4;
    // the last position equals the first.
    const char *moves[] = {"31-27", "5-10", "47-42", "10-5", "42-47"};
    for (const char *m : moves) ASSERT_TRUE(play_user_move(c, find_move(c.current_position, c.side_to_move, m))) << m;
    // 31-27 moved a man: the walk back stops at the position after it.
    std::vector<GamePosition> nodes = repetition_history(c.history);
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_EQ(nodes.back().position, c.current_position);
    EXPECT_EQ(nodes.front().position, c.history.entries[1].position);
    for (std::size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i].reversible, static_cast<int>(i));
    // From an earlier entry on display the walk starts there.
    move_in_game_history(c, 3);
    // history_pos 3 shows entry 2, so the walk holds entries 1 and 2 although later ones are still
    // in the history.
    EXPECT_EQ(repetition_history(c.history).size(), 2u);
}

TEST(TextFormat, ConversionsMustMatchTheBuiltInText) {
    // The result lists the type of each conversion followed by a comma. Widths such as 02 are
    // dropped, %% adds nothing, and a length such as the l of %ld is kept, since it changes the
    // argument's type.
    EXPECT_EQ(format_conversions("W %02d:%02d   B %02d:%02d\r\nmoves %d\r\n"), "d,d,d,d,d,");
    EXPECT_EQ(format_conversions("100%% %s %ld"), "s,ld,");
    EXPECT_NE(format_conversions("%n"), format_conversions(""));
    // A star takes an argument of its own, so it must not pass for a plain %d.
    EXPECT_NE(format_conversions("%*d"), format_conversions("%d"));
    EXPECT_EQ(format_text(160, 3, 0), "DXP_GAMEEND received, reason 3, stop code 0");
}

}  // namespace

namespace {

TEST_F(TwoPlayers, SteppingWithTheClockRunningCountsOnlyTheEnginesSide) {
    for (const char *m : {"32-28", "17-21", "37-32", "21-26"}) play(m);
    // Switched only after the moves are in, because in normal mode the engine would reply to a
    // user's move.
    c.gui_mode = NORMAL_MODE;
    c.clock.running = 1;
    c.clock.engine_colour = BLACK;
    c.clock.moves = 2;
    // Black, the engine's side, made the second and fourth moves. Taking back 21-26 lowers the
    // count from 2 to 1, taking back and replaying White's 37-32 leaves it, and replaying 21-26
    // restores 2.
    const int expected[] = {1, 1, 1, 2};  // back, back, forward, forward
    const int commands[] = {CMD_BACK_ONE, CMD_BACK_ONE, CMD_FORWARD_ONE, CMD_FORWARD_ONE};
    for (int i = 0; i < 4; ++i) {
        command_navigate(c, commands[i]);
        EXPECT_EQ(c.clock.moves.load(), expected[i]) << i;
    }
    c.clock.moves = 0;
    command_navigate(c, CMD_BACK_ONE);  // Black to move again: never below 0
    EXPECT_EQ(c.clock.moves.load(), 0);
}

class Files : public TwoPlayers {
protected:
    void SetUp() override {
        // The override hides the base version, so the controller has to be set up by an explicit
        // call.
        TwoPlayers::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder = std::filesystem::temp_directory_path() / ("tarnwick-gui-files-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string path(const char *name) { return (folder / name).string(); }
    std::filesystem::path folder;
};

TEST_F(Files, LoadReadsTheChosenGameAndItsTags) {
    {
        // The inner block closes the stream, so the text is on disk before the load reads it.
        std::ofstream f(path("two.pdn"));
        f << "[Event \"first\"]\n1. 32-28 *\n\n"
             "[EVENT \"second\"]\n[white \"Ann\"]\n[Black \"Bob\"]\n[Result \"0-2\"]\n[Date \"2024.01.02\"]\n"
             "1. 33-29 18-23 0-2\n";
    }
    // Games are counted from 0, so 1 picks the second. Its tags are written in mixed case on
    // purpose: EVENT and white must be recognised like Event and White.
    ASSERT_TRUE(load_pdn_game(c, path("two.pdn"), 1));
    EXPECT_EQ(c.info.event, "second");
    EXPECT_EQ(c.info.white_name, "Ann");
    EXPECT_EQ(c.info.black_name, "Bob");
    EXPECT_EQ(c.info.date, "2024.01.02");
    EXPECT_EQ(c.info.result, RESULT_BLACK_WIN);
    EXPECT_EQ(c.history.history_end, 3);
    EXPECT_EQ(c.side_to_move, WHITE);
    EXPECT_EQ(view.game, "1. 33-29  18-23\n");
    // Saved twice into a new file: two games with one empty line between.
    ASSERT_TRUE(save_pdn_game(c, path("out.pdn")));
    // The second save must append to the file and not overwrite it.
    ASSERT_TRUE(save_pdn_game(c, path("out.pdn")));
    std::ifstream in(path("out.pdn"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("*\n\n[Event \"second\"]"), std::string::npos) << text;
    EXPECT_EQ(text.find("*\n\n\n"), std::string::npos) << text;
}

TEST_F(Files, LoadRefusesMissingAndHugeFiles) {
    EXPECT_FALSE(load_pdn_game(c, path("missing.pdn"), 0));
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].text, "Cannot open file for reading");
    EXPECT_EQ(view.messages[0].kind, MessageKind::WARNING);
    { std::ofstream f(path("huge.pdn")); }
    // resize_file needs an existing file, hence the empty one made just before.
    std::filesystem::resize_file(path("huge.pdn"), 30u * 1000 * 1000);  // sparse: costs no disk
    EXPECT_FALSE(load_pdn_game(c, path("huge.pdn"), 0));
    EXPECT_EQ(view.messages.back().text, "File is too big!");
    // A refused load leaves the game as it was: the start entry alone.
    EXPECT_EQ(c.history.history_end, 1);
}

}  // namespace
