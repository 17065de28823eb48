#include "training/selfplay.h"

#include <cstdio>
#include <cstring>

#include "board/movegen.h"
#include "training/ballots.h"
#include "training/game_seed.h"
#include "training/worker_pool.h"

namespace {

GameLine line_from(const Position &p, int side) {
    GameLine line;
    line.positions = {p};
    line.sides = {side};
    line.reversible = {0};
    return line;
}

// Plays one game; appends its records (positions before each engine move).
int play_recorded_game(GameLine line, int game, const SelfplayOptions &o, std::vector<TrainingRecord> &out) {
    clear_player_table();
    const std::size_t first = out.size();
    const char *reason = "";
    int result;
    while ((result = game_verdict(line, o.rules, &reason)) == GAME_GOES_ON) {
        const SearchAnswer a = engine_answer(line, o.budget);
        TrainingRecord r;
        r.position = line.positions.back();
        r.side = line.sides.back();
        r.score = a.score;
        r.game = game & 0xFFFF;
        out.push_back(r);
        extend_line(line, a.move, a.score);
    }
    for (std::size_t i = first; i < out.size(); ++i) out[i].result = result;
    if (o.progress)
        std::fprintf(stderr, "game %d: %s after %zu plies (%s)\n", game + 1,
                     result == RESULT_BLACK_WIN ? "1-0 Black" : result == RESULT_BLACK_LOSS ? "0-1 White" : "draw",
                     line.positions.size() - 1, reason);
    return result;
}

void put32(std::vector<unsigned char> &out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
std::uint32_t get32(const unsigned char *p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Worker output: per game its number, its record count and the records.
std::vector<unsigned char> selfplay_worker(int worker, const SelfplayOptions &o, bool &ok) {
    std::vector<unsigned char> bytes;
    std::vector<WeightPair> weights;
    if (!start_player_engine() || !read_normalised_weights(o.weights, weights)) {
        ok = false;
        return bytes;
    }
    use_weights(weights);
    for (int g = worker; g < o.games; g += o.jobs) {
        std::vector<TrainingRecord> records;
        play_recorded_game(selfplay_start(o.seed, g, o.max_random_plies), g, o, records);
        put32(bytes, static_cast<std::uint32_t>(g));
        put32(bytes, static_cast<std::uint32_t>(records.size()));
        for (const TrainingRecord &r : records) append_record_bytes(r, bytes);
    }
    return bytes;
}

}  // namespace

GameLine selfplay_start(std::uint64_t seed, int game, int max_random_plies) {
    GameRandom random(seed, static_cast<std::uint64_t>(game));
    const auto &two = two_move_ballots();
    const auto &three = three_move_ballots();
    const int pick = random.below(static_cast<int>(two.size() + three.size()));
    const Opening &o = pick < static_cast<int>(two.size()) ? two[pick] : three[pick - two.size()];
    const int plies = max_random_plies > 0 ? 1 + random.below(max_random_plies) : 0;
    GameLine line = line_from(o.position, o.side);
    for (int i = 0; i < plies; ++i) {
        MoveList list;
        if (generate_moves(line.positions.back(), line.sides.back(), list) == 0) break;
        const Move m = list.moves[random.below(list.count)];
        MoveList replies;
        if (generate_moves(m, line.sides.back() ^ 1, replies) == 0) break;  // keep the game alive
        extend_line(line, m, 0);
    }
    return line_from(line.positions.back(), line.sides.back());
}

bool run_selfplay(const SelfplayOptions &o, std::vector<TrainingRecord> &records, SelfplaySummary &summary,
                  std::string &error) {
    std::vector<std::vector<unsigned char>> outputs;
    const auto work = [&o](int worker, bool &ok) { return selfplay_worker(worker, o, ok); };
    if (!run_workers(o.jobs, work, outputs)) {
        error = "a self-play worker failed (cannot start the engine or read " + o.weights + ")";
        return false;
    }
    // Game g is in worker g % jobs, each worker's games in order.
    std::vector<std::size_t> at(outputs.size(), 0);
    summary = {};
    for (int g = 0; g < o.games; ++g) {
        const std::vector<unsigned char> &bytes = outputs[static_cast<std::size_t>(g % o.jobs)];
        std::size_t &pos = at[static_cast<std::size_t>(g % o.jobs)];
        if (pos + 8 > bytes.size() || get32(&bytes[pos]) != static_cast<std::uint32_t>(g)) {
            error = "self-play worker output is incomplete";
            return false;
        }
        const std::size_t count = get32(&bytes[pos + 4]);
        pos += 8;
        if (pos + count * TRAINING_RECORD_BYTES > bytes.size()) {
            error = "self-play worker output is incomplete";
            return false;
        }
        std::vector<unsigned char> block(8 + count * TRAINING_RECORD_BYTES);
        std::memcpy(block.data(), TRAINING_MAGIC, 8);
        std::memcpy(block.data() + 8, bytes.data() + pos, count * TRAINING_RECORD_BYTES);
        pos += count * TRAINING_RECORD_BYTES;
        const std::size_t before = records.size();
        if (!records_from_bytes(block, records)) {
            error = "self-play worker output is damaged";
            return false;
        }
        ++summary.games;
        const int result = records.size() > before ? records.back().result : RESULT_DRAW;
        if (result == RESULT_BLACK_WIN) ++summary.black_wins;
        else if (result == RESULT_BLACK_LOSS) ++summary.white_wins;
        else ++summary.draws;
    }
    summary.positions = static_cast<long>(records.size());
    return true;
}
