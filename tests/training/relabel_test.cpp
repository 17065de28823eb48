/*
 * Checks relabelling on self-play games made on the spot: which positions are picked, and which
 * scores they are given. Each test builds its own Games, which writes the baseline weights to a
 * folder, plays four depth-2 games with them and keeps the records. The first test works out the
 * selection again from is_quiet; the second uses that selection to match relabelled records to
 * their sources by index.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>

#include "eval/baseline_weights.h"
#include "training/relabel.h"
#include "training/selfplay.h"
#include "training/trainer.h"

namespace {

struct Games {
    std::filesystem::path dir;
    std::string weights;
    std::vector<TrainingRecord> records;
    Games() {
        dir = std::filesystem::temp_directory_path() / ("tw_relabel_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        weights = (dir / "base.bin").string();
        // Failures in here are recorded without stopping the test, since the ASSERT macros return
        // from the function and cannot be used in a constructor.
        EXPECT_EQ(save_weights(weights, baseline_weights()), 0);
        SelfplayOptions o;
        o.weights = weights;
        o.games = 4;
        o.budget.depth = 2;
        o.seed = 9;
        SelfplaySummary s;
        std::string error;
        EXPECT_TRUE(run_selfplay(o, records, s, error)) << error;
    }
    ~Games() { std::filesystem::remove_all(dir); }
};

// Every n-th quiet position of each game, the count starting again with
// each game; positions with a capture pending are never kept.
TEST(Relabel, KeepsEveryNthQuietPositionOfEachGame) {
    const Games g;
    // The pointers lead into g.records, which must not change while the map is in use. The map is
    // sorted by game number, the order in which kept is walked below.
    std::map<int, std::vector<const TrainingRecord *>> quiet_by_game;
    long captures = 0;
    for (const TrainingRecord &r : g.records) {
        if (is_quiet(r.position)) quiet_by_game[r.game].push_back(&r);
        else ++captures;
    }
    ASSERT_EQ(quiet_by_game.size(), 4u);
    ASSERT_GT(captures, 10);
    for (int every : {1, 3}) {
        const std::vector<TrainingRecord> kept = positions_to_relabel(g.records, every);
        std::size_t at = 0;
        for (const auto &[game, quiet] : quiet_by_game) {
            // i starts again at 0 with each game while at runs on through kept: with every 3, a
            // game of 7 quiet positions gives 0, 3 and 6 and moves at on by three.
            for (std::size_t i = 0; i < quiet.size(); i += static_cast<std::size_t>(every), ++at) {
                ASSERT_LT(at, kept.size()) << every;
                EXPECT_EQ(kept[at].game, game) << every;
                EXPECT_TRUE(kept[at].position == quiet[i]->position) << "every " << every << " game " << game << " " << i;
            }
        }
        // Without this a selection with surplus records at its end would pass.
        EXPECT_EQ(at, kept.size()) << every;
    }
}

// The new score is a fresh search of the position alone: the same with one
// or two jobs, the one a new engine gives, and the game's result is kept.
TEST(Relabel, ScoresAreFreshSearchesWhateverTheJobs) {
    const Games g;
    RelabelOptions o;
    o.weights = g.weights;
    o.budget.depth = 4;
    o.every = 5;
    std::vector<TrainingRecord> one, two, shallow;
    RelabelSummary s;
    std::string error;
    ASSERT_TRUE(relabel(o, g.records, one, s, error)) << error;
    o.jobs = 2;
    ASSERT_TRUE(relabel(o, g.records, two, s, error)) << error;
    EXPECT_EQ(s.read, static_cast<long>(g.records.size()));
    EXPECT_EQ(s.searched, static_cast<long>(one.size()));
    ASSERT_EQ(one.size(), two.size());
    const std::vector<TrainingRecord> chosen = positions_to_relabel(g.records, 5);
    ASSERT_EQ(one.size(), chosen.size());
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].score, two[i].score) << i;
        EXPECT_EQ(one[i].result, chosen[i].result) << i;
        EXPECT_EQ(one[i].game, chosen[i].game) << i;
    }
    const auto engine = make_player_engine(read_normalised_weights(g.weights, {}));
    for (std::size_t i : {std::size_t{0}, one.size() / 2, one.size() - 1}) {
        GameLine line;
        line.positions = {one[i].position};
        line.sides = {one[i].side};
        line.reversible = {0};
        // The table is emptied before each search, or entries left by the previous position could
        // change the score and the comparison would depend on the order.
        engine->clear_table();
        EXPECT_EQ(engine_answer(*engine, line, o.budget).score, one[i].score) << i;
    }
    o.budget.depth = 1;
    ASSERT_TRUE(relabel(o, g.records, shallow, s, error)) << error;
    int differing = 0;
    // The selection does not depend on the depth, so index i is the same position in both runs.
    // Enough scores must differ to show that the budget reaches the search.
    for (std::size_t i = 0; i < one.size(); ++i) differing += shallow[i].score != one[i].score;
    EXPECT_GT(differing, static_cast<int>(one.size()) / 4);

    o.weights = (g.dir / "missing.bin").string();
    EXPECT_FALSE(relabel(o, g.records, shallow, s, error));
    EXPECT_NE(error.find("missing.bin"), std::string::npos);
}

}  // namespace
