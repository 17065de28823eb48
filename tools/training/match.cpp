#include "training/match.h"

#include <cstdio>

#include "training/ballots.h"
#include "training/training_data.h"
#include "training/worker_pool.h"

namespace {

// Result of one game for A: 0 loss, 1 draw, 2 win.
int play_match_game(int game, const MatchOptions &o, const std::vector<WeightPair> &a,
                    const std::vector<WeightPair> &b) {
    const Opening &opening = three_move_ballots()[static_cast<std::size_t>(match_opening(o, game))];
    const int a_side = match_a_side(game, opening.side);
    GameLine line;
    line.positions = {opening.position};
    line.sides = {opening.side};
    line.reversible = {0};
    use_weights(a);
    clear_player_table();
    const char *reason = "";
    int result;
    while ((result = game_verdict(line, o.rules, &reason)) == GAME_GOES_ON) {
        use_weights(line.sides.back() == a_side ? a : b);
        const SearchAnswer answer = engine_answer(line, o.budget);
        extend_line(line, answer.move, answer.score);
    }
    const int for_a = a_side == BLACK ? result : RESULT_BLACK_WIN - result;
    if (o.progress)
        std::fprintf(stderr, "game %d (%s, A %s): %s for A after %zu plies (%s)\n", game + 1, opening.text.c_str(),
                     a_side == BLACK ? "black" : "white",
                     for_a == 2 ? "win" : for_a == 1 ? "draw" : "loss", line.positions.size() - 1, reason);
    return for_a;
}

std::vector<unsigned char> match_worker(int worker, const MatchOptions &o, int games, bool &ok) {
    std::vector<unsigned char> results;
    std::vector<WeightPair> a, b;
    if (!start_player_engine() || !read_normalised_weights(o.a, a) || !read_normalised_weights(o.b, b)) {
        ok = false;
        return results;
    }
    for (int g = worker; g < games; g += o.jobs) results.push_back(static_cast<unsigned char>(play_match_game(g, o, a, b)));
    return results;
}

}  // namespace

int match_opening(const MatchOptions &o, int game) {
    const int count = static_cast<int>(three_move_ballots().size());
    return ((o.first_opening + game / 2) % count + count) % count;
}

int match_a_side(int game, int side_to_move) { return game % 2 == 0 ? side_to_move : side_to_move ^ 1; }

bool run_match(const MatchOptions &o, MatchScore &score, std::string &error) {
    const int games = (o.games + 1) / 2 * 2;
    std::vector<std::vector<unsigned char>> outputs;
    const auto work = [&o, games](int worker, bool &ok) { return match_worker(worker, o, games, ok); };
    if (!run_workers(o.jobs, work, outputs)) {
        error = "a match worker failed (cannot start the engine or read the weights " + o.a + ", " + o.b + ")";
        return false;
    }
    score = {};
    for (std::size_t w = 0; w < outputs.size(); ++w) {
        for (unsigned char r : outputs[w]) {
            if (r == 2) ++score.wins;
            else if (r == 1) ++score.draws;
            else ++score.losses;
        }
    }
    if (score.games() != games) {
        error = "match worker output is incomplete";
        return false;
    }
    return true;
}
