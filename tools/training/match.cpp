#include "training/match.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "training/ballots.h"
#include "platform/parallel_jobs.h"
#include "training/training_data.h"

namespace {

// The two players of one job, each an engine with its own weights and table.
struct MatchPlayers {
    std::unique_ptr<Engine> a, b;
};

// Result of one game for A: 0 loss, 1 draw, 2 win.
int play_match_game(int game, const MatchOptions &o, MatchPlayers &players) {
    const Opening &opening = three_move_ballots()[static_cast<std::size_t>(match_opening(o, game))];
    const int a_side = match_a_side(game, opening.side);
    GameLine line;
    line.positions = {opening.position};
    line.sides = {opening.side};
    line.reversible = {0};
    players.a->clear_table();
    players.b->clear_table();
    const char *reason = "";
    int result;
    while ((result = game_verdict(line, o.rules, &reason)) == GAME_GOES_ON) {
        Engine &to_move = line.sides.back() == a_side ? *players.a : *players.b;
        const SearchAnswer answer = engine_answer(to_move, line, o.budget);
        extend_line(line, answer.move, answer.score);
    }
    const int for_a = a_side == BLACK ? result : RESULT_BLACK_WIN - result;
    if (o.progress)
        std::fprintf(stderr, "game %d (%s, A %s): %s, a %s for A after %zu plies (%s)\n", game + 1,
                     opening.text.c_str(), a_side == BLACK ? "black" : "white", result_notation(result),
                     for_a == 2 ? "win" : for_a == 1 ? "draw" : "loss", line.positions.size() - 1, reason);
    return for_a;
}

// Job `job` of `jobs` plays games job, job + jobs, ... with players of its own.
bool match_job(int job, int jobs, const MatchOptions &o, const std::shared_ptr<const EvalWeights> &a,
               const std::shared_ptr<const EvalWeights> &b, std::vector<int> &results) {
    MatchPlayers players{make_player_engine(a), make_player_engine(b)};
    for (int g = job; g < static_cast<int>(results.size()); g += jobs)
        results[static_cast<std::size_t>(g)] = play_match_game(g, o, players);
    return true;
}

MatchScore score_of(const std::vector<int> &results) {
    MatchScore score;
    for (int r : results) {
        if (r == 2) ++score.wins;
        else if (r == 1) ++score.draws;
        else ++score.losses;
    }
    return score;
}

}  // namespace

int match_opening(const MatchOptions &o, int game) {
    const int count = static_cast<int>(three_move_ballots().size());
    return ((o.first_opening + game / 2) % count + count) % count;
}

int match_a_side(int game, int side_to_move) { return game % 2 == 0 ? side_to_move : side_to_move ^ 1; }

bool run_match(const MatchOptions &o, MatchScore &score, std::string &error) {
    const std::shared_ptr<const EvalWeights> a = read_normalised_weights(o.a);
    const std::shared_ptr<const EvalWeights> b = read_normalised_weights(o.b);
    if (!a || !b) {
        error = "cannot read the weights " + (a ? o.b : o.a);
        return false;
    }
    const int games = (o.games + 1) / 2 * 2;
    std::vector<int> results(static_cast<std::size_t>(games), RESULT_DRAW);
    const int jobs = std::min(o.jobs, games);
    const auto work = [&](int job) { return match_job(job, jobs, o, a, b, results); };
    if (!run_jobs(jobs, work)) {
        error = "a match job failed (cannot start its engines)";
        return false;
    }
    score = score_of(results);
    return true;
}
