/*
 * Plays a share of a series of engine games and records the position before each move for
 * training. Each game's start is drawn from the seed and the game's number alone, so it does not
 * matter which job or share plays it. Jobs fill slots laid out beforehand, one for each game, and
 * the slots are joined in game order once all jobs have ended. The result of a game is known only
 * at its end, so it is written into the game's records afterwards.
 */
#include "training/selfplay.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "board/movegen.h"
#include "training/ballots.h"
#include "training/game_seed.h"
#include "training/share_file.h"
#include "platform/parallel_jobs.h"

namespace {

// A line of one position with no moves behind it; the three lists run in parallel and must keep
// equal lengths.
GameLine line_from(const Position &p, int side) {
    GameLine line;
    line.positions = {p};
    line.sides = {side};
    line.reversible = {0};
    return line;
}

// Plays one game; appends its records (positions before each engine move).
int play_recorded_game(Engine &engine, GameLine line, int game, const SelfplayOptions &o,
                       std::vector<TrainingRecord> &out) {
    engine.clear_table();
    // `out` may already hold records, so the result is later filled in from this index on.
    const std::size_t first = out.size();
    const char *reason = "";
    int result;
    while ((result = game_verdict(line, o.rules, &reason)) == GAME_GOES_ON) {
        const SearchAnswer a = engine_answer(engine, line, o.budget);
        TrainingRecord r;
        r.position = line.positions.back();
        r.side = line.sides.back();
        r.score = a.score;
        // Only the low 16 bits of the number are kept: game 65536 is recorded as game 0 again.
        r.game = game & 0xFFFF;
        out.push_back(r);
        // The record is stored first, so it holds the position the engine was asked about, not the
        // one after its move.
        extend_line(line, a.move, a.score);
    }
    // Each record gets the same value whichever side is to move in it; add_result() reads it as
    // Black's result.
    for (std::size_t i = first; i < out.size(); ++i) out[i].result = result;
    if (o.progress)
        std::fprintf(stderr, "game %d: %s after %zu plies (%s)\n", game + 1, result_notation(result),
                     line.positions.size() - 1, reason);
    return result;
}

// What each game left: its records and its result.
struct PlayedGames {
    std::vector<std::vector<TrainingRecord>> records;
    std::vector<int> results;
};

// Job `job` of `jobs` plays the share's games job, job + jobs, ... with an
// engine of its own; the k-th game of the share is game shard + k * shards.
bool selfplay_job(int job, int jobs, const SelfplayOptions &o, std::shared_ptr<const EvalWeights> weights,
                  PlayedGames &played) {
    const std::unique_ptr<Engine> engine = make_player_engine(std::move(weights));
    if (o.network) engine->set_network(o.network);
    for (std::size_t at = static_cast<std::size_t>(job); at < played.results.size(); at += static_cast<std::size_t>(jobs)) {
        // For shard 2 of 8, slot 3 is game 2 + 3 * 8 = 26 of the series.
        const int g = o.shard + static_cast<int>(at) * o.shards;
        // Jobs write to slots of their own in vectors that are never resized while they run, so no
        // lock is needed.
        played.results[at] = play_recorded_game(*engine, selfplay_start(o.seed, g, o.max_random_plies), g, o,
                                                played.records[at]);
    }
    return true;
}

void add_result(SelfplaySummary &summary, int result) {
    ++summary.games;
    if (result == RESULT_BLACK_WIN) ++summary.black_wins;
    else if (result == RESULT_BLACK_LOSS) ++summary.white_wins;
    else ++summary.draws;
}

}  // namespace

GameLine selfplay_start(std::uint64_t seed, int game, int max_random_plies) {
    // A generator for each game, so a start can be worked out without playing through the games
    // before it.
    GameRandom random(seed, static_cast<std::uint64_t>(game));
    const auto &two = two_move_ballots();
    const auto &three = three_move_ballots();
    // One draw over both lists laid end to end, so that the longer list is chosen from more often.
    const int pick = random.below(static_cast<int>(two.size() + three.size()));
    const Opening &o = pick < static_cast<int>(two.size()) ? two[pick] : three[pick - two.size()];
    const int plies = max_random_plies > 0 ? 1 + random.below(max_random_plies) : 0;
    GameLine line = line_from(o.position, o.side);
    for (int i = 0; i < plies; ++i) {
        MoveList list;
        // With no move to choose from the random plies stop early, as below() has nothing to draw
        // from.
        if (generate_moves(line.positions.back(), line.sides.back(), list) == 0) break;
        const Move m = list.moves[random.below(list.count)];
        // The chosen move serves as the board after it, seen from the other side. If that side has
        // no reply the move is dropped and not drawn again, so a start may have fewer plies than
        // were asked for.
        MoveList replies;
        if (generate_moves(m, line.sides.back() ^ 1, replies) == 0) break;  // keep the game alive
        extend_line(line, m, 0);
    }
    // The opening's history is cut off, so the ply count of the recorded game starts from zero
    // here.
    return line_from(line.positions.back(), line.sides.back());
}

std::string selfplay_series(const SelfplayOptions &o, std::uint32_t weights_crc) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "weights-crc32=%08x depth=%d seconds=%g seed=%llu random-plies=%d win-score=%d win-plies=%d "
                  "max-plies=%d games=%d",
                  static_cast<unsigned>(weights_crc), o.budget.depth, o.budget.seconds,
                  static_cast<unsigned long long>(o.seed), o.max_random_plies, o.rules.win_score, o.rules.win_plies,
                  o.rules.max_plies, o.games);
    // Series played with the weights alone keep the text they always had.
    if (o.network) return std::string(text) + " network-crc32=" + crc_text(o.network_crc);
    return text;
}

bool run_selfplay(const SelfplayOptions &o, std::vector<TrainingRecord> &records, SelfplaySummary &summary,
                  std::string &error) {
    const std::shared_ptr<const EvalWeights> weights = read_normalised_weights(o.weights, o.log);
    if (!weights) {
        error = "cannot read the weights " + o.weights;
        return false;
    }
    const int share_games = static_cast<int>(share_item_count(o.games, o.shard, o.shards));
    const std::size_t games = static_cast<std::size_t>(share_games);
    PlayedGames played{std::vector<std::vector<TrainingRecord>>(games), std::vector<int>(games, RESULT_DRAW)};
    // A share without games still runs one job, which makes an engine and plays nothing.
    const int jobs = std::max(1, std::min(o.jobs, share_games));
    const auto work = [&](int job) { return selfplay_job(job, jobs, o, weights, played); };
    if (!run_jobs(jobs, work)) {
        error = "a self-play job failed (cannot start its engine)";
        return false;
    }
    summary = {};
    for (std::size_t g = 0; g < games; ++g) {
        // The records are appended, so `records` must come in empty for `positions` to count this
        // run alone.
        records.insert(records.end(), played.records[g].begin(), played.records[g].end());
        summary.game_records.push_back(static_cast<std::uint32_t>(played.records[g].size()));
        add_result(summary, played.results[g]);
    }
    summary.positions = static_cast<long>(records.size());
    return true;
}
