/*
 * Checks that a series cut into shares and joined again gives the same training file bytes as one
 * uncut run, and that shares or share files that do not fit are refused with a message naming the
 * cause. The fixture writes the weights that the runs search with. For self-play, series sets the
 * options, selfplay_share plays one share and takes it through its file bytes, and joined_bytes
 * joins a list of them for comparison. Comparing whole files covers the order of the records as
 * well as their contents.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "eval/baseline_weights.h"
#include "training/relabel.h"
#include "training/selfplay.h"
#include "training/share_join.h"

namespace {

// A baseline weights file in a folder of the test's own.
class Shares : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::string weights;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("tw_shares_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        weights = (dir / "base.bin").string();
        ASSERT_EQ(save_weights(weights, baseline_weights()), 0);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Everything but the cut is fixed here, because only shares of one series can be joined.
    // selfplay_share sets the seed again, which is how a test gets a share of a foreign series.
    SelfplayOptions series(int shard, int shards) const {
        SelfplayOptions o;
        o.weights = weights;
        o.games = 7;
        o.budget.depth = 2;
        o.seed = 11;
        o.rules.max_plies = 60;
        o.jobs = 2;
        o.shard = shard;
        o.shards = shards;
        return o;
    }

    // Share `shard` of `shards` of the series, through its file bytes.
    NamedShare selfplay_share(int shard, int shards, std::uint64_t seed = 11) const {
        SelfplayOptions o = series(shard, shards);
        o.seed = seed;
        std::vector<TrainingRecord> records;
        SelfplaySummary summary;
        std::string error;
        EXPECT_TRUE(run_selfplay(o, records, summary, error)) << error;
        // The header holds the kind, the series text, the item count of the whole series, and the
        // index and count of the cut. o.games is therefore 7 in every share, however few games the
        // share itself played. The same 0x1234 goes into each series text, so only the options can
        // make two of them differ.
        const Share share{{"selfplay", selfplay_series(o, 0x1234), o.games, shard, shards}, summary.game_records, records};
        NamedShare named{"share" + std::to_string(shard) + ".bin", {}};
        std::string why;
        EXPECT_TRUE(share_from_bytes(share_file_bytes(share), named.share, why)) << why;
        return named;
    }
};

std::vector<unsigned char> joined_bytes(const std::vector<NamedShare> &shares) {
    std::vector<TrainingRecord> records;
    std::string error;
    EXPECT_TRUE(join_shares("selfplay", shares, records, error)) << error;
    return training_file_bytes(records);
}

TEST_F(Shares, JoinedSelfplaySharesAreTheFileOfOneRun) {
    std::vector<TrainingRecord> whole;
    SelfplaySummary summary;
    std::string error;
    ASSERT_TRUE(run_selfplay(series(0, 1), whole, summary, error)) << error;
    const std::vector<unsigned char> expected = training_file_bytes(whole);
    // More shares than jobs, shares of unequal size, a share without games,
    // and the shares given in any order.
    for (int shards : {1, 3, 8}) {
        std::vector<NamedShare> shares;
        // Built from the last share down, so the join has to restore the order itself. With 8
        // shares for 7 games, the list begins with share 7/8, which holds no game.
        for (int i = shards - 1; i >= 0; --i) shares.push_back(selfplay_share(i, shards));
        EXPECT_EQ(joined_bytes(shares), expected) << shards << " shares";
    }
}

TEST_F(Shares, RelabelSharesJoinToTheUnsharedLabels) {
    std::vector<TrainingRecord> games;
    SelfplaySummary summary;
    std::string error;
    ASSERT_TRUE(run_selfplay(series(0, 1), games, summary, error)) << error;
    RelabelOptions o;
    o.weights = weights;
    o.budget.depth = 3;
    o.every = 3;
    std::vector<TrainingRecord> whole;
    RelabelSummary s;
    ASSERT_TRUE(relabel(o, games, whole, s, error)) << error;
    // With fewer than four positions, at least one of the four shares below would be empty.
    ASSERT_GT(whole.size(), 4u);
    std::vector<NamedShare> shares;
    for (int i = 0; i < 4; ++i) {
        o.shard = i;
        o.shards = 4;
        std::vector<TrainingRecord> part;
        ASSERT_TRUE(relabel(o, games, part, s, error)) << error;
        // s.series counts the positions of the whole series, not of this part. It becomes the
        // header's item count, so the four shares agree on the total.
        EXPECT_EQ(s.series, static_cast<long>(whole.size()));
        // One position gives one record, hence a 1 for each record of the part where self-play has
        // the record counts of its games.
        const Share share{{"relabel", relabel_series(o, 1, games), s.series, i, 4},
                          std::vector<std::uint32_t>(part.size(), 1), part};
        shares.push_back({"r" + std::to_string(i), share});
    }
    std::vector<TrainingRecord> joined;
    ASSERT_TRUE(join_shares("relabel", shares, joined, error)) << error;
    EXPECT_EQ(training_file_bytes(joined), training_file_bytes(whole));
}

TEST_F(Shares, AJoinNamesTheShareThatIsMissingForeignOrTwice) {
    const NamedShare s0 = selfplay_share(0, 3), s1 = selfplay_share(1, 3), s2 = selfplay_share(2, 3);
    // Index and count fit the gap left by s1, so only the series text gives this share away. It is
    // renamed because selfplay_share names files by index alone and would call it share1.bin too.
    NamedShare foreign = selfplay_share(1, 3, 12);
    foreign.file = "other-seed.bin";
    // The seed is the right one here and only the cut is wrong: share 1 of 4 among shares of 3.
    NamedShare other_count = selfplay_share(1, 4);
    other_count.file = "of-four.bin";
    NamedShare copy = s1;
    copy.file = "copy.bin";
    struct Case {
        const char *name;
        std::vector<NamedShare> shares;
        std::string message;
    };
    // The messages take the first share given as the reference: share0.bin in most rows,
    // share2.bin where it is the only one.
    const Case cases[] = {
        {"one missing", {s0, s2}, "missing share 1/3 of the series of share0.bin"},
        {"two missing", {s2}, "missing shares 0/3, 1/3 of the series of share2.bin"},
        {"another seed", {s0, foreign, s2}, "other-seed.bin holds share 1/3 of another series (" +
                                                foreign.share.header.series + ", 7 items) than share0.bin"},
        {"another cut", {s0, other_count, s2}, "of-four.bin holds share 1/4 of another series"},
        {"a share twice", {s0, s1, copy, s2}, "share1.bin and copy.bin both hold share 1/3"},
        {"another kind", {s0, s1, s2}, "share0.bin holds a selfplay share, not a relabel share"},
    };
    for (const Case &c : cases) {
        std::vector<TrainingRecord> records;
        std::string error;
        // The kind asked for hangs on the text of the case name, so renaming that row would
        // silently turn it into a join that succeeds.
        const std::string kind = std::string(c.name) == "another kind" ? "relabel" : "selfplay";
        EXPECT_FALSE(join_shares(kind, c.shares, records, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}

TEST_F(Shares, AShareFileThatIsNotWholeIsRefusedWithTheReason) {
    Share share;
    std::string why;
    const NamedShare s1 = selfplay_share(1, 3);
    const std::vector<unsigned char> bytes = share_file_bytes(s1.share);
    ASSERT_TRUE(share_from_bytes(bytes, share, why)) << why;
    EXPECT_EQ(share.header, s1.share.header);
    EXPECT_EQ(share_file_bytes(share), bytes);

    std::vector<unsigned char> flipped = bytes;
    ASSERT_FALSE(flipped.empty());
    // One changed bit leaves the length as it was, so the checksum has to find the damage.
    flipped.back() ^= 1;
    std::vector<unsigned char> longer = bytes;
    longer.push_back(0);
    std::vector<unsigned char> training = training_file_bytes(s1.share.records);
    struct Case {
        const char *name;
        std::vector<unsigned char> bytes;
        std::string why;
    };
    const Case cases[] = {
        {"cut in its records", std::vector<unsigned char>(bytes.begin(), bytes.end() - 30), "truncated: "},
        {"cut in its header", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 40), "not a share file"},
        {"a byte changed", flipped, "damaged: its CRC-32"},
        {"a byte more", longer, "too long: "},
        {"a training file", training, "not a share file"},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(share_from_bytes(c.bytes, share, why)) << c.name;
        // A backward search from position 0 can match only at the start, so the reason must begin
        // with the expected text and not merely contain it.
        EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.name << ": " << why;
    }
}

TEST(ShareText, IndexBelowCountIsASharePastItIsNot) {
    struct Case {
        const char *text;
        bool ok;
        int index, count;
    };
    const Case cases[] = {{"0/1", true, 0, 1}, {"3/8", true, 3, 8}, {"8/8", false, 0, 0}, {"1/0", false, 0, 0},
                          {"-1/4", false, 0, 0}, {"2", false, 0, 0}, {"2/x", false, 0, 0}, {"/4", false, 0, 0}};
    for (const Case &c : cases) {
        int index = -1, count = -1;
        EXPECT_EQ(parse_share(c.text, index, count), c.ok) << c.text;
        // The outputs are compared only after a successful parse; the zeros in the refused rows
        // are fillers.
        if (c.ok) {
            EXPECT_EQ(index, c.index) << c.text;
            EXPECT_EQ(count, c.count) << c.text;
        }
    }
    // Seven items in three shares make 3, 2 and 2, so sizes differ by one at most; in eight shares
    // the last is left with none.
    EXPECT_EQ(share_item_count(7, 0, 3), 3);
    EXPECT_EQ(share_item_count(7, 2, 3), 2);
    EXPECT_EQ(share_item_count(7, 7, 8), 0);
}

}  // namespace
