// Analysis runs with the real engine at a tiny time per position (the engine
// environment of controller_test.cpp).

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/folders.h"
#include "app/settings_store.h"
#include "board/movegen.h"
#include "engine_environment.h"
#include "fake_view.h"
#include "game/analysis_run.h"
#include "game/commands.h"
#include "pdn/pdn_reader.h"
#include "search/engine.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const std::string &path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

std::size_t count_of(const std::string &text, const std::string &part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class Analysis : public ::testing::Test {
protected:
    void SetUp() override {
        use_quick_test_settings();
        folder = fs::temp_directory_path() / ("tw-analysis-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        saved_data_folder = app_folders().data_folder;
        mutable_app_folders().data_folder = folder.string() + "/";
        controller_init(c, view, *environment_engine());
        attach_analysis_run(run, c);
    }
    void TearDown() override {
        controller_shutdown(c);
        mutable_app_folders().data_folder = saved_data_folder;
        fs::remove_all(folder);
    }
    std::string write(const std::string &name, const std::string &text) {
        const fs::path p = folder / name;
        std::ofstream(p) << text;
        return p.string();
    }
    // Ticks the controller until the run ends; false after 60 seconds.
    bool run_to_end() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (is_analysis_run_mode(c.gui_mode)) {
            if (std::chrono::steady_clock::now() > end) return false;
            controller_tick(c);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    FakeView view;
    Controller c;
    AnalysisRun run;
    fs::path folder;
    std::string saved_data_folder;
};

TEST_F(Analysis, GameOfThreeMovesGetsFourSearchesAndFourComments) {
    const std::string file = write("one.pdn", "[Event \"e\"]\n1. 32-28 18-23 2. 37-32 *\n");
    ASSERT_TRUE(load_pdn_game(c, file, 0));
    const int started = c.searches_started;
    run_command(c, CMD_ANALYZE_GAME);
    EXPECT_EQ(c.gui_mode, ANALYZE_GAME_MODE);
    ASSERT_TRUE(run_to_end());
    EXPECT_EQ(c.gui_mode, NORMAL_MODE);
    EXPECT_EQ(c.searches_started - started, 4);
    ASSERT_EQ(view.opened.size(), 1u);
    EXPECT_EQ(view.opened[0], analysis_file_path());
    const std::string text = read_text(analysis_file_path());
    EXPECT_EQ(count_of(text, "[Event"), 1u) << text;
    EXPECT_EQ(count_of(text, "{"), 6u) << text;
    // A comment before the first move and one after each move, then the
    // report's summary line of each side.
    std::size_t at = 0;
    for (const char *part : {"{", "32-28", "{", "18-23", "{", "37-32", "{", "{White: ", "{Black: "}) {
        const std::size_t next = text.find(part, at);
        ASSERT_NE(next, std::string::npos) << part << " after " << at << " in\n" << text;
        at = next + 1;
    }
    EXPECT_EQ(c.history.history_end, 4);
}

TEST_F(Analysis, FileOfTwoGamesIsWrittenGameByGame) {
    const std::string file = write("two.pdn",
                                   "[Event \"first\"]\n1. 32-28 18-23 *\n\n"
                                   "[Event \"second\"]\n[FEN \"B:W28,32:B19,18\"]\n1. 19-23 28x19 *\n");
    std::vector<std::string> seen;  // the analysis file before each step
    c.analysis.step = [&](Controller &ctl) {
        seen.push_back(read_text(analysis_file_path()));
        analysis_step(run, ctl);
    };
    run.pdn_file = file;
    run_command(c, CMD_ANALYZE_PDN_ALLSCORES);
    EXPECT_EQ(c.gui_mode, ANALYZE_PDN_ALLSCORES_MODE);
    ASSERT_TRUE(run_to_end());
    // Three positions in each game.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[2], "");                              // the first game's last search
    EXPECT_EQ(count_of(seen[3], "[Event"), 1u);          // written before the second game's searches
    EXPECT_NE(seen[3].find("first"), std::string::npos);
    const std::string text = read_text(analysis_file_path());
    EXPECT_EQ(count_of(text, "[Event"), 2u) << text;
    EXPECT_LT(text.find("first"), text.find("second"));
    EXPECT_EQ(count_of(text, "{"), 10u) << text;  // three searches and two summary lines a game
    EXPECT_EQ(view.opened.size(), 1u);
}

TEST_F(Analysis, RunsThatCannotStartSayWhy) {
    // No moves in the current game.
    run_command(c, CMD_ANALYZE_GAME);
    EXPECT_EQ(c.gui_mode, NORMAL_MODE);
    ASSERT_FALSE(view.messages.empty());
    EXPECT_EQ(view.messages.back().text, "There are no moves in the current game.");
    // Infinite time for a file run: the English conflict message.
    set_time_command(c, 40021);
    run.pdn_file = write("x.pdn", "1. 32-28 *\n");
    run_command(c, CMD_ANALYZE_PDN);
    EXPECT_EQ(view.messages.back().text,
              "Search time per move is set to Infinite.  Select a shorter time per move using the Time menu.");
    EXPECT_EQ(view.messages.back().caption, "Settings Conflict");
    EXPECT_FALSE(is_analysis_run_mode(c.gui_mode));
    // A move that cannot be replayed ends the run with an error after the
    // positions before it were searched; no file is opened.
    set_time_command(c, 40008);
    app_settings().seconds_per_move = 0.05;
    run.pdn_file = write("bad.pdn", "1. 32-28 32-28 *\n");
    const int started = c.searches_started;
    run_command(c, CMD_ANALYZE_PDN);
    ASSERT_TRUE(run_to_end());
    EXPECT_EQ(view.messages.back().caption, "Error");
    EXPECT_EQ(c.searches_started - started, 2);
    EXPECT_TRUE(view.opened.empty());
}

// Every searched position of a run leaves its score; the progress counts
// positions of the game in play; a history replaced from an entry on forgets
// the scores from there.
TEST_F(Analysis, RunRecordsAScorePerPositionAndReportsProgress) {
    const std::string file = write("two.pdn", "1. 32-28 18-23 2. 37-32 *\n\n[FEN \"B:W28,32:B19,18\"]\n1. 19-23 *\n");
    std::vector<AnalysisProgress> progress;
    c.analysis.step = [&](Controller &ctl) {
        progress.push_back(analysis_progress(run, ctl));
        analysis_step(run, ctl);
    };
    run.pdn_file = file;
    run_command(c, CMD_ANALYZE_PDN);
    ASSERT_TRUE(run_to_end());
    ASSERT_EQ(progress.size(), 6u);
    const int expected[6][4] = {{1, 2, 1, 4}, {1, 2, 2, 4}, {1, 2, 3, 4}, {1, 2, 4, 4}, {2, 2, 1, 2}, {2, 2, 2, 2}};
    for (int i = 0; i < 6; ++i) {
        const AnalysisProgress &p = progress[i];
        EXPECT_EQ((std::vector<int>{p.game, p.games, p.position, p.positions}),
                  (std::vector<int>{expected[i][0], expected[i][1], expected[i][2], expected[i][3]}))
            << "step " << i;
    }
    EXPECT_EQ(analysis_progress_text(progress[1]), "Analysing game 1 of 2, position 2 of 4");
    // The board holds the second game: both of its positions have a score.
    ASSERT_EQ(c.history.history_end, 2);
    EXPECT_TRUE(score_of(c.scores, 0).has_value());
    EXPECT_TRUE(score_of(c.scores, 1).has_value());
    EXPECT_FALSE(score_of(c.scores, 2).has_value());
    run_command(c, CMD_BACK_ONE);
    EXPECT_TRUE(score_of(c.scores, 1).has_value());  // stepping keeps them
    run_command(c, CMD_TWO_PLAYERS);
    MoveList moves;
    generate_moves(c.current_position, c.side_to_move, moves);
    ASSERT_TRUE(play_user_move(c, moves.moves[0]));
    EXPECT_TRUE(score_of(c.scores, 0).has_value());
    EXPECT_FALSE(score_of(c.scores, 1).has_value());  // replaced by another move
}

// "Analyze PDN" asks for the file only when the time settings allow a run.
TEST_F(Analysis, TheFileIsChosenAfterTheTimeChecks) {
    int asked = 0;
    run.choose_file = [&] {
        ++asked;
        return std::string();
    };
    set_time_command(c, 40021);
    run_command(c, CMD_ANALYZE_PDN);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(view.messages.back().caption, "Settings Conflict");
    set_time_command(c, 40008);
    app_settings().seconds_per_move = 0.05;
    run_command(c, CMD_ANALYZE_PDN_ALLSCORES);  // cancelled in the dialog
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(c.gui_mode, NORMAL_MODE);
    const std::string file = write("one.pdn", "1. 32-28 *\n");
    run.choose_file = [&] { return file; };
    run_command(c, CMD_ANALYZE_PDN);
    EXPECT_EQ(c.gui_mode, ANALYZE_PDN_MODE);
    ASSERT_TRUE(run_to_end());
    EXPECT_EQ(view.opened.size(), 1u);
}

// The position before a shot of the shot table: Black's 12-18 lets White
// play 27-22 18x27 32x3, where 13-18 (among others) holds.
constexpr const char *BEFORE_SHOT = "B:W27,28,32,33,34,37,38,39,40,41,42,43:B2,4,8,9,10,12,13,14,17,19,20,23,24";

// The report of a game with a known blunder, with and without allscores:
// the move is marked in the file (which reads back), on the controller's
// entry and in the game window, and counted in the summary.
TEST_F(Analysis, AKnownBlunderIsMarked) {
    const std::string file =
        write("blunder.pdn", std::string("[Event \"shot\"]\n[FEN \"") + BEFORE_SHOT + "\"]\n1. ... 12-18 *\n");
    for (int command : {CMD_ANALYZE_GAME_ALLSCORES, CMD_ANALYZE_GAME}) {
        ASSERT_TRUE(load_pdn_game(c, file, 0));
        set_time_command(c, CMD_TIME_1_SEC);
        run_command(c, command);
        ASSERT_TRUE(run_to_end());
        ASSERT_EQ(run.report.moves.size(), 1u);
        const MoveReport &m = run.report.moves[0];
        EXPECT_EQ(m.side, BLACK);
        EXPECT_GE(m.loss, BLUNDER_LOSS) << command;
        EXPECT_EQ(m.mark, MoveMark::BLUNDER);
        EXPECT_EQ(run.report.black.blunders, 1);
        EXPECT_EQ(run.report.white.blunders + run.report.white.mistakes + run.report.white.dubious, 0);
        EXPECT_EQ(mark_of_entry(c.scores, 1), MoveMark::BLUNDER);
        EXPECT_NE(view.game.find("12-18??"), std::string::npos) << view.game;
        const std::string text = read_text(analysis_file_path());
        EXPECT_NE(text.find("12-18??"), std::string::npos) << text;
        EXPECT_NE(text.find("{Black: 1 blunders (?\?), 0 mistakes (?), 0 dubious moves (?!)}"), std::string::npos)
            << text;
        EXPECT_TRUE(std::any_of(view.status.begin(), view.status.end(),
                                [](const std::string &line) { return line.find("Black: 1 blunders") == 0 ||
                                                                     line.find("; Black: 1 blunders") != std::string::npos; }));
        // Read back: one game, one move.
        PdnGames games;
        read_pdn_file(analysis_file_path(), games);
        ASSERT_EQ(games.size(), 1u);
        ASSERT_TRUE(load_pdn_game(c, analysis_file_path(), 0));
        EXPECT_EQ(c.history.history_end, 2);
    }
}

}  // namespace
