#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "board/fen.h"
#include "board/movegen.h"
#include "book/book_writer.h"
#include "eval/baseline_weights.h"
#include "training/match.h"
#include "platform/parallel_jobs.h"
#include "training/selfplay.h"

namespace {

TEST(RunJobs, EveryJobRunsOnceAndAnyFailureFailsTheRun) {
    struct Case {
        const char *name;
        int jobs;
        int failing;  // -1: none
        bool throws;
        bool ok;
    };
    const Case cases[] = {
        {"one job", 1, -1, false, true},
        {"four jobs", 4, -1, false, true},
        {"a job returns false", 3, 1, false, false},
        {"a job throws", 3, 2, true, false},
    };
    for (const Case &c : cases) {
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(c.jobs));
        const auto work = [&](int job) {
            ++runs[static_cast<std::size_t>(job)];
            if (job != c.failing) return true;
            if (c.throws) throw std::runtime_error("job failed");
            return false;
        };
        EXPECT_EQ(run_jobs(c.jobs, work), c.ok) << c.name;
        for (int j = 0; j < c.jobs; ++j) EXPECT_EQ(runs[static_cast<std::size_t>(j)].load(), 1) << c.name << " job " << j;
    }
}

TEST(RunJobs, JobsRunAtTheSameTime) {
    // Each job waits until every job has started: only jobs running side by
    // side all see the others.
    constexpr int jobs = 3;
    std::atomic<int> started{0};
    const auto work = [&started](int) {
        ++started;
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (started.load() < jobs && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return started.load() == jobs;
    };
    EXPECT_TRUE(run_jobs(jobs, work));
}

// Weights files in a folder of the test's own, and a log keeping the lines
// written to its sink.
class ParallelGames : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::string base, backward;
    std::shared_ptr<std::string> log = std::make_shared<std::string>();

    LogSink sink() const {
        return [log = log](const std::string &line) { *log += line; };
    }

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("tw_parallel_games_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        base = (dir / "base.bin").string();
        ASSERT_EQ(save_weights(base, baseline_weights()), 0);
        // A player that fears every step forward more than the loss of a man.
        std::vector<WeightPair> w = baseline_weights();
        w[TEMPO_TERM] = {-20000, -20000};
        backward = (dir / "backward.bin").string();
        ASSERT_EQ(save_weights(backward, w), 0);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

SelfplayOptions quick_selfplay(const std::string &weights, std::uint64_t seed, int jobs) {
    SelfplayOptions o;
    o.weights = weights;
    o.games = 5;
    o.budget.depth = 2;
    o.seed = seed;
    o.jobs = jobs;
    o.rules.max_plies = 60;
    return o;
}

struct SelfplayRun {
    std::vector<TrainingRecord> records;
    SelfplaySummary summary;
};

SelfplayRun selfplay(const SelfplayOptions &o) {
    SelfplayRun run;
    std::string error;
    EXPECT_TRUE(run_selfplay(o, run.records, run.summary, error)) << error;
    return run;
}

TEST_F(ParallelGames, SelfplayGamesDependOnTheSeedAloneAndComeBackInGameOrder) {
    const SelfplayRun one = selfplay(quick_selfplay(base, 5, 1));
    ASSERT_EQ(one.summary.games, 5);
    EXPECT_EQ(one.summary.black_wins + one.summary.draws + one.summary.white_wins, 5);
    EXPECT_EQ(one.summary.positions, static_cast<long>(one.records.size()));
    // Game by game, in order, each position with its own game's result.
    int game = 0, black_wins = 0, draws = 0, white_wins = 0;
    for (std::size_t i = 0; i < one.records.size(); ++i) {
        const TrainingRecord &r = one.records[i];
        ASSERT_TRUE(r.game == game || r.game == game + 1) << i;
        if (i == 0 || r.game != one.records[i - 1].game) {
            game = r.game;
            black_wins += r.result == RESULT_BLACK_WIN;
            draws += r.result == RESULT_DRAW;
            white_wins += r.result == RESULT_BLACK_LOSS;
        } else {
            EXPECT_EQ(r.result, one.records[i - 1].result) << i;
        }
    }
    EXPECT_EQ(game, 4);
    EXPECT_EQ(black_wins, one.summary.black_wins);
    EXPECT_EQ(draws, one.summary.draws);
    EXPECT_EQ(white_wins, one.summary.white_wins);

    for (int jobs : {2, 3, 8}) {
        const SelfplayRun other = selfplay(quick_selfplay(base, 5, jobs));
        EXPECT_EQ(training_file_bytes(other.records), training_file_bytes(one.records)) << jobs << " jobs";
    }
    EXPECT_NE(training_file_bytes(selfplay(quick_selfplay(base, 6, 2)).records), training_file_bytes(one.records));
}

MatchOptions quick_match(const std::string &a, const std::string &b, int jobs) {
    MatchOptions o;
    o.a = a;
    o.b = b;
    o.games = 5;  // three pairs
    o.budget.depth = 2;
    o.jobs = jobs;
    o.rules.max_plies = 80;
    return o;
}

MatchScore match(const MatchOptions &o) {
    MatchScore score;
    std::string error;
    EXPECT_TRUE(run_match(o, score, error)) << error;
    return score;
}

TEST_F(ParallelGames, EachMatchPlayerSearchesWithItsOwnWeights) {
    // The same weights on both sides play each pair of games twice over
    // with the roles exchanged.
    const MatchScore even = match(quick_match(base, base, 2));
    EXPECT_EQ(even.games(), 6);
    EXPECT_EQ(even.wins, even.losses);
    // Against a player that will not advance, A wins; exchanging A and B
    // exchanges the wins and the losses.
    const MatchScore a_wins = match(quick_match(base, backward, 1));
    EXPECT_EQ(a_wins.wins, 6);
    for (int jobs : {2, 4}) {
        const MatchScore same = match(quick_match(base, backward, jobs));
        EXPECT_EQ(std::tuple(same.wins, same.draws, same.losses), std::tuple(6, 0, 0)) << jobs << " jobs";
    }
    const MatchScore b_wins = match(quick_match(backward, base, 3));
    EXPECT_EQ(std::tuple(b_wins.wins, b_wins.draws, b_wins.losses), std::tuple(0, 0, 6));
}

TEST_F(ParallelGames, MatchPlayerPlaysFromItsOwnBook) {
    // White's king against one black man, White to move. The book of player A
    // holds one position: this one, with the king's step in front of the man
    // (18x29 takes it and White has no piece left) as its best move.
    const char *fen = "W:WK46:B18";
    Position p;
    int side = WHITE;
    ASSERT_EQ(fen_to_position(fen, p, side), 0);
    MoveList moves;
    generate_moves(p, side, moves);
    Position after;
    int after_side = BLACK;
    ASSERT_EQ(fen_to_position("B:WK23:B18", after, after_side), 0);
    int hanging = -1;
    for (int i = 0; i < moves.count; ++i)
        if (moves.moves[i] == after) hanging = i;
    ASSERT_GE(hanging, 0);
    BookRecord record;
    record.position = p;
    record.side = side;
    record.best = hanging;
    const std::string book = (dir / "poison.odb").string();
    ASSERT_TRUE(write_book_file(book, make_book_image({record})));
    const std::string starts = (dir / "starts.txt").string();
    std::ofstream(starts) << fen << "\n";

    MatchOptions o = quick_match(base, base, 1);
    o.games = 2;  // A has White in the first game, Black in the second
    std::string error;
    ASSERT_TRUE(read_start_positions(starts, o.starts, error)) << error;
    const auto score_of = [&o] {
        const MatchScore s = match(o);
        return std::tuple(s.wins, s.draws, s.losses);
    };
    EXPECT_EQ(score_of(), std::tuple(1, 0, 1));  // without books the king catches the man in both games
    o.book_a = book;
    EXPECT_EQ(score_of(), std::tuple(0, 0, 2));  // A hangs its king in the first game
    o.book_a.clear();
    o.book_b = book;
    EXPECT_EQ(score_of(), std::tuple(2, 0, 0));  // B in the second

    // The book's lines go to the match's log: once when the match checks
    // the file, once for the player engine of the only job.
    o.log = sink();
    EXPECT_EQ(score_of(), std::tuple(2, 0, 0));
    const std::string loaded = "Loading open book file " + book + ", version 3.00, 1 positions read\n";
    EXPECT_EQ(*log, loaded + loaded);

    o.book_b = (dir / "missing.odb").string();
    MatchScore score;
    EXPECT_FALSE(run_match(o, score, error));
    EXPECT_NE(error.find("missing.odb"), std::string::npos) << error;
}

// The error names the file; the reader's line goes to the log the caller gave.
TEST_F(ParallelGames, UnreadableWeightsAreAnError) {
    const std::string missing = (dir / "missing.bin").string();
    const std::string line = "Cannot open " + missing + " for reading\n";
    std::vector<TrainingRecord> records;
    SelfplaySummary summary;
    std::string error;
    SelfplayOptions selfplay = quick_selfplay(missing, 1, 2);
    selfplay.log = sink();
    EXPECT_FALSE(run_selfplay(selfplay, records, summary, error));
    EXPECT_NE(error.find("missing.bin"), std::string::npos) << error;
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(*log, line);
    for (const auto &[a, b] : {std::pair{missing, base}, std::pair{base, missing}}) {
        MatchScore score;
        MatchOptions o = quick_match(a, b, 2);
        o.log = sink();
        log->clear();
        error.clear();
        EXPECT_FALSE(run_match(o, score, error));
        EXPECT_NE(error.find("missing.bin"), std::string::npos) << error;
        EXPECT_EQ(*log, line);
    }
}

}  // namespace
