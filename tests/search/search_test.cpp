#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/folders.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "search/driver.h"
#include "search/engine.h"
#include "search/hash_table.h"
#include "search/search.h"

namespace {

// Every test searches with an empty table, no game history and its logs in
// a temporary folder.
class Engine : public ::testing::Test {
protected:
    void SetUp() override {
        log_folder = std::filesystem::temp_directory_path() / ("tarnwick-search-" + std::to_string(::getpid()));
        std::filesystem::create_directories(log_folder);
        mutable_app_folders().main_log_path = (log_folder / "Tarnwick.log").string();
        engine_set_hash_size(4);
        set_repetition_history({});
        search_shared().depth_limit = 0;
        search_shared().on_info = [this](const char *line) { lines.emplace_back(line); };
    }
    void TearDown() override {
        search_shared().on_info = nullptr;
        search_shared().depth_limit = 0;
        std::filesystem::remove_all(log_folder);
    }

    int run(const std::string &fen, double seconds, int flags, int depth_limit = 0) {
        Position p;
        int side;
        EXPECT_EQ(fen_to_position(fen, p, side), 0);
        search_shared().limits = limits_for(seconds, flags & GM_ANALYSIS);
        search_shared().depth_limit = depth_limit;
        lines.clear();
        return getmove(p, side, text, &stop, flags, &best, &reliable);
    }

    // Depths of the iterations that completed ("=" lines).
    std::vector<int> completed_depths() const {
        std::vector<int> depths;
        for (const std::string &l : lines) {
            if (l.find('=') == std::string::npos) continue;
            const std::size_t at = l.find("depth ");
            depths.push_back(std::atoi(l.c_str() + at + 6));
        }
        return depths;
    }

    std::filesystem::path log_folder;
    std::vector<std::string> lines;
    char text[2000] = {};
    std::atomic<int> stop{0};
    Move best;
    int reliable = -1;
};

TEST_F(Engine, IllegalPositionIsRefused) {
    Position p;
    int side;
    fen_to_position("W:W3,40:B10", p, side);
    EXPECT_EQ(run("W:W3,40:B10", 1.0, GM_FAST), 0);
    EXPECT_STREQ(text, "Illegal position");
    EXPECT_EQ(best, p);
}

TEST_F(Engine, NoMovesIsALossAtTheRoot) {
    EXPECT_EQ(run("W:W:B10", 1.0, GM_FAST), 4000);  // White has no pieces: White has lost
    EXPECT_EQ(run("B:W30:B", 1.0, GM_FAST), -4000);
    EXPECT_STREQ(text, "no moves");
}

TEST_F(Engine, TakingTheLastPieceWinsAtPlyOne) {
    EXPECT_EQ(run("W:W28:B23", 1.0, GM_FAST | GM_ANALYSIS, 3), -(4000 - 1));
}

TEST_F(Engine, ForcedCaptureIsUnreliable) {
    run("W:W28,45:B23,1,2", 0.05, GM_FAST);
    EXPECT_EQ(reliable, 0);
    run("W:W31-50:B1-20", 0.05, GM_FAST, 3);
    EXPECT_EQ(reliable, 1);
}

TEST_F(Engine, IterationDepths) {
    run("W:W31-50:B1-20", 1000.0, GM_FAST, 9);
    EXPECT_EQ(completed_depths(), (std::vector<int>{1, 3, 5, 7, 9}));
    run("W:W31-50:B1-20", 1000.0, GM_FAST | GM_ANALYSIS, 6);
    EXPECT_EQ(completed_depths(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(Engine, StopWordWaitsForDepthFive) {
    stop = 1;
    run("W:W31-50:B1-20", 1000.0, GM_FAST | GM_ANALYSIS, 20);
    EXPECT_EQ(completed_depths(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(stop.load(), 0);  // cleared at the end
}

TEST_F(Engine, SearchesAlwaysReturnALegalMove) {
    std::mt19937_64 rng(11);
    for (int game = 0; game < 40; ++game) {
        Position p = start_position();
        int side = WHITE;
        for (int ply = 0; ply < static_cast<int>(rng() % 60); ++ply) {
            MoveList list;
            if (generate_moves(p, side, list) == 0) break;
            p = list.moves[rng() % list.count];
            side ^= 1;
        }
        MoveList list;
        if (generate_moves(p, side, list) == 0) continue;
        run(position_to_fen(p, side), 0.02, GM_FAST);
        bool legal = false;
        for (int i = 0; i < list.count; ++i) legal |= list.moves[i] == best;
        EXPECT_TRUE(legal) << position_to_fen(p, side);
    }
}

TEST(BoundWindowUpdate, FailingHighNearThreeHundred) {
    BoundWindow w = start_window(274);
    std::vector<int> steps;
    for (int i = 0; i < 5; ++i) {
        update_window(w, w.beta);  // fails high each time: the true score is higher still
        steps.push_back(w.step);
        EXPECT_EQ(w.beta, w.lower + w.step - 1);
        EXPECT_EQ(w.alpha, w.beta - 1);
    }
    EXPECT_EQ(steps, (std::vector<int>{2, 4, 8, 16, 30}));
}

TEST(BoundWindowUpdate, ConvergesOnTheScore) {
    BoundWindow w = start_window(0);
    int probes = 0;
    while (w.lower < w.upper && probes < 100) {
        update_window(w, w.beta <= 137 ? 137 : 136);  // a search whose true value is 137
        ++probes;
    }
    EXPECT_EQ(w.lower, 137);
    EXPECT_EQ(w.upper, 137);
}

TEST(Repetition, KingShuffleBackToFourPliesAgoScoresMinusSeven) {
    // White king 46-41-46, black king 5-10-5: the fourth ply returns to the start.
    Position p[5];
    int side;
    fen_to_position("W:WK46,35:BK5,16", p[0], side);
    fen_to_position("B:WK41,35:BK5,16", p[1], side);
    fen_to_position("W:WK41,35:BK10,16", p[2], side);
    fen_to_position("B:WK46,35:BK10,16", p[3], side);
    p[4] = p[0];
    SearchNode nodes[5];
    for (int i = 0; i < 5; ++i) {
        nodes[i].position = p[i];
        nodes[i].side = i % 2 == 0 ? WHITE : BLACK;
        nodes[i].reversible = i;
        nodes[i].parent = i ? &nodes[i - 1] : nullptr;
    }
    std::atomic<int> stop{0};
    search_shared().stop = &stop;
    search_shared().iteration_depth = 3;
    ASSERT_EQ(rebuild_hash_table(1), 0);
    EXPECT_EQ(node_search(nodes[4], 4, 24, -4000, 4000, true, 0), REPETITION_SCORE);
    nodes[4].reversible = 3;  // a man move in between breaks the run
    EXPECT_NE(node_search(nodes[4], 4, 24, -4000, 4000, true, 0), REPETITION_SCORE);
    search_shared().stop = nullptr;
}

TEST(MoveSearches, ForcedCaptureChains) {
    struct Case {
        const char *fen;
        bool forced;
    } cases[] = {
        {"W:W28,45:B23,1,2", true},         // the only capture
        {"W:W31-50:B1-20", false},          // no capture
        {"W:W28,29,45:B23,1,2", false},     // two captures ending differently
    };
    for (const Case &c : cases) {
        Position p;
        int side;
        fen_to_position(c.fen, p, side);
        EXPECT_EQ(is_forced_move(p, side), c.forced) << c.fen;
    }
}

TEST(MoveSearches, DatabaseDrawScoresByMaterial) {
    struct Case {
        const char *fen;
        int score;
    } cases[] = {{"B:W40:B10", 1}, {"W:W40:B10", -1}, {"B:W40:B10,11", 3}, {"W:W40:B10,11", -3},
                 {"B:WK40,K41,45:B10", -5}, {"W:WK40,K41,45:B10", 5}};
    for (const Case &c : cases) {
        Position p;
        int side;
        fen_to_position(c.fen, p, side);
        EXPECT_EQ(database_draw_score(p, side), c.score) << c.fen;
    }
}

}  // namespace
