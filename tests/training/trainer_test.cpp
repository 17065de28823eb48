/*
 * Fits evaluation weights to made-up games and checks the result through the trainer's report and
 * the weights themselves. The records come from random play with results drawn by a simple rule
 * about two squares, so there is a pattern to learn and the loss has to fall. The fixture gives a
 * test its own directory for weight files and points the user's directories there. One test takes
 * a fit through saving, loading and a second fit started from the file; another compares a weight
 * on decisive games with real copies of them; the last looks at the errors.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "board/movegen.h"
#include "eval/weights.h"
#include "training/game_seed.h"
#include "training/trainer.h"
#include "random_play.h"

namespace {

// Quiet positions from random play; Black wins when it holds square 23 and
// White has no man on 28, else the result is a coin toss weighted against it.
std::vector<TrainingRecord> synthetic_games(int games) {
    std::vector<TrainingRecord> out;
    const Bitboard sq23 = SQUARE_MASK[22], sq28 = SQUARE_MASK[27];
    for (int g = 0; g < games; ++g) {
        // The seed is made of a constant and the game number, so a game does not depend on the
        // ones before it and the longer list of one test begins with the games of a shorter one.
        GameRandom random(3, static_cast<std::uint64_t>(g));
        Position p = start_position();
        int side = START_SIDE;
        // The callback overwrites p and side at each call, so afterwards they hold the last
        // position reported, not the whole game.
        random_play(random, 6 + random.below(30), [&](const Position &q, int s, int) { p = q, side = s; });
        // A game that ends in an unquiet position gives no record. The list can therefore be
        // shorter than `games`, with gaps in the game numbers, which is why the tests check its
        // size first.
        if (!is_quiet(p)) continue;
        TrainingRecord r;
        r.position = p;
        r.side = side;
        r.game = g;
        // Only a black man counts on 23, since kings are masked out, while any white piece on 28
        // spoils the pattern, king or man.
        const bool good = (p.black & ~p.kings & sq23) && !(p.white & sq28);
        // With the pattern Black wins 9 times in 10 and otherwise draws; without it Black loses 6
        // times in 10 and otherwise draws. Draws on both sides keep the results noisy, so no fit
        // can bring the loss to zero.
        r.result = good ? (random.below(10) < 9 ? RESULT_BLACK_WIN : RESULT_DRAW)
                        : (random.below(10) < 6 ? RESULT_BLACK_LOSS : RESULT_DRAW);
        out.push_back(r);
    }
    return out;
}

class TrainerTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir = std::filesystem::temp_directory_path() / ("tw_trainer_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // The last argument makes setenv replace a value that is already set.
        setenv("HOME", dir.c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", dir.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(TrainerTest, LossFallsAndTheWrittenFileLoadsUnchangedAndStartsTheNextFit) {
    const std::vector<TrainingRecord> records = synthetic_games(3000);
    ASSERT_GT(records.size(), 1000u);
    TrainOptions o;
    o.epochs = 40;
    o.score_share = 0;  // the synthetic records carry results only
    o.holdout = 0.2;
    std::vector<WeightPair> weights;
    TrainReport report;
    std::string error;
    ASSERT_TRUE(train_weights(o, records, weights, report, error)) << error;
    // synthetic_games has already dropped the unquiet positions, so the trainer must not drop any
    // more.
    EXPECT_EQ(report.quiet, static_cast<long>(records.size()));
    EXPECT_EQ(report.fitted + report.held_out, report.quiet);
    // With a share of 0.2 this takes roughly 1500 records, more than the 1000 asserted above.
    EXPECT_GT(report.held_out, 300);
    // The held-out positions take no part in the fit, so their smaller required drop shows that
    // the pattern was learnt and not just the records.
    EXPECT_LT(report.fitted_loss_after, report.fitted_loss_before - 0.05);
    EXPECT_LT(report.held_out_loss_after, report.held_out_loss_before - 0.02);

    const std::string path = (dir / "trained.bin").string();
    ASSERT_EQ(save_weights(path, weights), 0);
    EvalWeights loaded;
    std::string why;
    ASSERT_EQ(load_weights(path, loaded, [&why](const std::string &line) { why += line; }), 0) << why;
    EXPECT_EQ(men_divisor(loaded[MEN_TERM]), 100);
    // int{...} gives the braced list a single element type, which the loop needs. This is a sample
    // of terms; the second fit below compares every weight.
    for (int j : {int{MEN_TERM}, int{TEMPO_TERM}, int{BALANCE_TERM}, PATTERN_CENTRE, 2 * PATTERN_PAIRS + 17}) {
        EXPECT_EQ(loaded[j].opening, weights[static_cast<std::size_t>(j)].opening) << j;
        EXPECT_EQ(loaded[j].endgame, weights[static_cast<std::size_t>(j)].endgame) << j;
    }

    // Training from the file starts where the file is: no epochs give it back.
    o.init = path;
    o.epochs = 0;
    std::vector<WeightPair> again;
    ASSERT_TRUE(train_weights(o, records, again, report, error)) << error;
    ASSERT_EQ(again.size(), weights.size());
    int differing = 0;
    for (std::size_t j = 0; j < weights.size(); ++j)
        differing += again[j].opening != weights[j].opening || again[j].endgame != weights[j].endgame;
    EXPECT_EQ(differing, 0);
    EXPECT_DOUBLE_EQ(report.held_out_loss_after, report.held_out_loss_before);
}

// Weighting the decisive games by 3 is the same fit as listing each of their
// positions three times (same K, same losses, the same weights up to the
// rounding of sums taken in another order), and not the unweighted fit.
TEST_F(TrainerTest, DecisiveWeightCountsLikeCopiesOfTheDecisiveGames) {
    // The second list repeats each decisive record with its game number unchanged, and the draws
    // once.
    const std::vector<TrainingRecord> records = synthetic_games(2000);
    std::vector<TrainingRecord> copied;
    for (const TrainingRecord &r : records)
        for (int c = 0; c < (r.result == RESULT_DRAW ? 1 : 3); ++c) copied.push_back(r);
    // Each decisive record adds two copies, so 500 more entries mean over 250 decisive records,
    // enough for the weighting to matter.
    ASSERT_GT(copied.size(), records.size() + 500);
    TrainOptions o;
    o.epochs = 20;
    o.score_share = 0;
    std::vector<WeightPair> plain, weighted, copies;
    TrainReport plain_report, weighted_report, copies_report;
    std::string error;
    ASSERT_TRUE(train_weights(o, records, plain, plain_report, error)) << error;
    ASSERT_TRUE(train_weights(o, copied, copies, copies_report, error)) << error;
    // Set only now, because the plain and the copied fit above share these options and must run
    // with the default weight.
    o.decisive_weight = 3;
    ASSERT_TRUE(train_weights(o, records, weighted, weighted_report, error)) << error;

    EXPECT_NEAR(weighted_report.scale, copies_report.scale, 1e-9);
    EXPECT_NEAR(weighted_report.held_out_loss_after, copies_report.held_out_loss_after, 1e-6);  // after rounding
    EXPECT_NEAR(weighted_report.fitted_loss_before, copies_report.fitted_loss_before, 1e-9);
    // Weights are whole numbers, so a tiny difference in the sums can tip one to the neighbouring
    // value; a gap of one is allowed. The second count guards against an ignored option, which
    // would leave the weighted fit equal to the plain one.
    int off_by_more_than_one = 0, changed_by_weighting = 0;
    for (std::size_t j = 0; j < weighted.size(); ++j) {
        off_by_more_than_one += std::abs(weighted[j].opening - copies[j].opening) > 1 ||
                                std::abs(weighted[j].endgame - copies[j].endgame) > 1;
        changed_by_weighting += weighted[j].opening != plain[j].opening || weighted[j].endgame != plain[j].endgame;
    }
    EXPECT_EQ(off_by_more_than_one, 0);
    EXPECT_GT(changed_by_weighting, 20);
}

TEST_F(TrainerTest, TooLittleDataOrABadStartIsAnError) {
    std::vector<WeightPair> weights;
    TrainReport report;
    std::string error;
    // Three games give at most three records.
    EXPECT_FALSE(train_weights(TrainOptions{}, synthetic_games(3), weights, report, error));
    EXPECT_FALSE(error.empty());
    TrainOptions o;
    o.init = (dir / "missing.bin").string();
    // Emptied so that the file name found below can only come from the second call.
    error.clear();
    EXPECT_FALSE(train_weights(o, synthetic_games(200), weights, report, error));
    EXPECT_NE(error.find("missing.bin"), std::string::npos);
}

}  // namespace
