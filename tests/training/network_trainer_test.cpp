#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "board/fen.h"
#include "eval/accumulator.h"
#include "eval/network_file.h"
#include "eval/network_score.h"
#include "training/game_seed.h"
#include "training/network_trainer.h"
#include "training/trainer.h"
#include "random_play.h"

namespace {

int material(const Position &p, Bitboard side) {
    return 100 * bit_count(side & ~p.kings) + 300 * bit_count(side & p.kings);
}

// Positions of random games, labelled by material: the search score is
// Black's material balance (a man 100, a king 300) and the result, four
// times in five, a win for the side two men ahead, else a draw. Long games
// reach every bucket.
std::vector<TrainingRecord> material_games(int games) {
    std::vector<TrainingRecord> out;
    for (int g = 0; g < games; ++g) {
        GameRandom random(11, static_cast<std::uint64_t>(g));
        random_play(random, 10 + random.below(120), [&](const Position &p, int side, int ply) {
            if (ply % 5 != 0) return;
            TrainingRecord r;
            r.position = p;
            r.side = side;
            r.game = g;
            r.score = material(p, p.black) - material(p, p.white);
            const int ahead = r.score >= 200 ? RESULT_BLACK_WIN : r.score <= -200 ? RESULT_BLACK_LOSS : RESULT_DRAW;
            r.result = random.below(10) < 8 ? ahead : RESULT_DRAW;
            out.push_back(r);
        });
    }
    return out;
}

const std::vector<TrainingRecord> &records() {
    static const std::vector<TrainingRecord> r = material_games(400);
    return r;
}

NetworkTrainOptions small_options() {
    NetworkTrainOptions o;
    o.epochs = 4;
    o.batch = 32;
    o.holdout = 0.2;
    o.score_share = 0.5;
    return o;
}

// The loss of `samples` and its gradient.
double total_loss(const FloatNetwork<double> &net, const std::vector<NetworkSample> &samples,
                  std::vector<double> *grad) {
    double loss = 0;
    for (const NetworkSample &s : samples)
        loss += float_sample_loss(net, network_inputs(s.position, s.side), s.target, 0.004, grad);
    return loss;
}

// A few positions of every bucket, either side to move, so that every
// head and both views' rows carry gradient.
std::vector<NetworkSample> samples_of_every_bucket() {
    const SampleSplit split = network_samples(records(), 0, 0.5, 1);
    std::vector<NetworkSample> samples;
    int per_bucket[NETWORK_BUCKETS] = {};
    for (const NetworkSample &s : split.fitted) {
        int &n = per_bucket[network_inputs(s.position, s.side).bucket];
        if (n < 2) samples.push_back(s), ++n;
    }
    for (int b = 0; b < NETWORK_BUCKETS; ++b) EXPECT_EQ(per_bucket[b], 2) << "bucket " << b;
    return samples;
}

void check_gradient(NetworkSize size, const std::vector<NetworkSample> &samples) {
    const FloatNetwork<float> start = random_float_network(7, size);
    FloatNetwork<double> net = zero_float_network<double>(size);
    net.p.assign(start.p.begin(), start.p.end());
    std::vector<double> grad(net.p.size(), 0.0);
    total_loss(net, samples, &grad);

    struct Block {
        const char *name;
        std::size_t from, to;
    };
    const FloatLayout &at = net.at;
    const Block blocks[] = {{"input bias", at.input_bias, at.input_weights},
                            {"input weights", at.input_weights, at.hidden_bias},
                            {"hidden bias", at.hidden_bias, at.hidden_weights},
                            {"hidden weights", at.hidden_weights, at.output_bias},
                            {"output bias", at.output_bias, at.output_weights},
                            {"output weights", at.output_weights, at.size}};
    const double eps = 1e-6;
    for (const Block &b : blocks) {
        int checked = 0;
        // Up to 30 parameters that carry gradient, spread over the block.
        const std::size_t stride = std::max<std::size_t>(1, (b.to - b.from) / 3000);
        for (std::size_t i = b.from; i < b.to && checked < 30; i += stride) {
            if (std::fabs(grad[i]) < 1e-7) continue;
            const double kept = net.p[i];
            net.p[i] = kept + eps;
            const double up = total_loss(net, samples, nullptr);
            net.p[i] = kept - eps;
            const double down = total_loss(net, samples, nullptr);
            net.p[i] = kept;
            const double numeric = (up - down) / (2 * eps);
            EXPECT_NEAR(grad[i], numeric, 1e-6 + 1e-4 * std::fabs(numeric)) << b.name << " parameter " << i - b.from;
            ++checked;
        }
        EXPECT_GE(checked, b.to - b.from < 30 ? 2 : 20) << b.name << ": too few parameters carry gradient";
    }
}

TEST(FloatNetworkGradient, MatchesFiniteDifferencesInEveryLayerAtEachSize) {
    const std::vector<NetworkSample> samples = samples_of_every_bucket();
    for (NetworkSize size : {NetworkSize{256, 32}, NetworkSize{64, 16}, NetworkSize{32, 8}}) {
        SCOPED_TRACE(network_size_text(size));
        check_gradient(size, samples);
    }
}

TEST(NetworkTraining, LowersTheHeldOutLossAndLearnsThatAManIsWorthSomething) {
    Network net;
    NetworkTrainReport report;
    std::string error;
    ASSERT_TRUE(train_network(small_options(), records(), net, report, error)) << error;
    EXPECT_EQ(report.fitted + report.held_out, report.quiet);
    EXPECT_GT(report.held_out, 500);
    ASSERT_EQ(report.epochs.size(), 4u);
    EXPECT_LT(report.epochs.back().held_out_loss, report.held_out_loss_before - 0.03);
    EXPECT_LT(report.epochs.back().fitted_loss, report.epochs.front().fitted_loss);

    // The same men but one: the side with the man more scores higher, whoever moves.
    Position p;
    int side;
    ASSERT_EQ(fen_to_position("W:W31,32,33,34,35,36,37,38:B11,12,13,14,15,16,17", p, side), 0);
    Accumulator acc;
    refresh_accumulator(net, p, acc);
    EXPECT_GT(network_score(net, acc, p, WHITE), network_score(net, acc, p, BLACK) + 50);
}

// The integer network follows the float one within a few evaluation units:
// training runs on parameters the file can hold, so what is left is the
// rounding of the hidden units to 1/127 and the score cut to an even number.
TEST(NetworkQuantisation, IntegerScoresFollowTheFloatNetworkOfATrainedNetworkAtEachSize) {
    for (NetworkSize size : {NetworkSize{256, 32}, NetworkSize{32, 8}}) {
        SCOPED_TRACE(network_size_text(size));
        NetworkTrainOptions o = small_options();
        o.size = size;
        Network net;
        NetworkTrainReport report;
        std::string error;
        ASSERT_TRUE(train_network(o, records(), net, report, error)) << error;
        EXPECT_TRUE(net.size == size);
        EXPECT_EQ(report.check.positions, report.held_out);
        EXPECT_LT(report.check.mean_difference, 2.0);
        EXPECT_LT(report.check.worst_difference, 8.0);
        EXPECT_NEAR(report.check.loss, report.epochs.back().held_out_loss, 0.005);
        // Back to floats and again to integers: the same network.
        EXPECT_EQ(network_to_bytes(quantise_network(dequantise_network(net))), network_to_bytes(net));
    }
}

TEST(NetworkTraining, SameSeedSameBytesWhateverTheThreadsAndAnotherSeedOthers) {
    NetworkTrainOptions o = small_options();
    o.epochs = 1;
    const auto trained = [&](int threads, std::uint64_t seed) {
        NetworkTrainOptions t = o;
        t.threads = threads;
        t.seed = seed;
        Network net;
        NetworkTrainReport report;
        std::string error;
        EXPECT_TRUE(train_network(t, records(), net, report, error)) << error;
        return network_to_bytes(net);
    };
    const std::vector<unsigned char> one = trained(1, 5);
    EXPECT_EQ(trained(1, 5), one);
    EXPECT_EQ(trained(3, 5), one);
    EXPECT_NE(trained(1, 6), one);
}

TEST(NetworkTraining, StartsFromAGivenNetworkAndRefusesTooLittleData) {
    NetworkTrainOptions o = small_options();
    Network first;
    NetworkTrainReport report;
    std::string error;
    ASSERT_TRUE(train_network(o, records(), first, report, error)) << error;
    const double first_loss = report.check.loss;
    o.init = &first;
    o.epochs = 1;
    Network second;
    ASSERT_TRUE(train_network(o, records(), second, report, error)) << error;
    // The start is the first network, not a random one (whose loss is about 0.69).
    EXPECT_NEAR(report.held_out_loss_before, first_loss, 0.002);
    EXPECT_LT(first_loss, 0.67);

    const std::vector<TrainingRecord> few(records().begin(), records().begin() + 5);
    EXPECT_FALSE(train_network(o, few, second, report, error));
    EXPECT_NE(error.find("fewer than 10"), std::string::npos);

    // A start of other sizes than those asked for.
    o.size = {64, 16};
    EXPECT_FALSE(train_network(o, records(), second, report, error));
    EXPECT_NE(error.find("sizes are 256/32, not 64/16"), std::string::npos) << error;
}

}  // namespace
