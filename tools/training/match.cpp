#include "training/match.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>

#include "board/fen_strict.h"
#include "book/book.h"
#include "egdb/db_catalogue.h"
#include "egdb/open_database.h"
#include "hub/hub_position.h"
#include "training/hub_player.h"

#include "training/ballots.h"
#include "platform/parallel_jobs.h"
#include "search/engine_databases.h"
#include "training/training_data.h"

namespace {

// One player of a job: the built-in engine with its own weights and table,
// or a Hub engine in a process of its own.
struct MatchPlayer {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<HubClient> hub;

    void new_game(std::uint32_t book_seed) {
        if (hub) return hub->new_game();
        engine->clear_table();
        // Book choices depend on the game alone, not on the job that plays it.
        engine->seed_book(book_seed);
    }
    bool answer(const GameLine &line, const SearchBudget &budget, SearchAnswer &a, std::string &error) {
        if (hub) return hub_answer(*hub, line, budget, a, error);
        a = engine_answer(*engine, line, budget);
        return true;
    }
};

struct MatchPlayers {
    MatchPlayer a, b;
};

constexpr int GAME_FAILED = -1;

// Result of one game for A: 0 loss, 1 draw, 2 win; GAME_FAILED with the
// reason in `error`.
int play_match_game(int game, const MatchOptions &o, MatchPlayers &players, std::string &moves, std::string &error) {
    const Opening &opening = match_openings(o)[static_cast<std::size_t>(match_opening(o, game))];
    const int a_side = match_a_side(game, opening.side);
    GameLine line;
    line.positions = {opening.position};
    line.sides = {opening.side};
    line.reversible = {0};
    players.a.new_game(static_cast<std::uint32_t>(2 * game + 1));
    players.b.new_game(static_cast<std::uint32_t>(2 * game + 2));
    const char *reason = "";
    int result;
    while ((result = game_verdict(line, o.rules, &reason)) == GAME_GOES_ON) {
        MatchPlayer &to_move = line.sides.back() == a_side ? players.a : players.b;
        SearchAnswer answer;
        if (!to_move.answer(line, o.budget, answer, error)) return GAME_FAILED;
        const std::string text = hub_move_text(line.positions.back(), static_cast<Colour>(line.sides.back()), answer.move);
        moves += (moves.empty() ? "" : " ") + text;
        extend_line(line, answer.move, answer.score);
    }
    const int for_a = a_side == BLACK ? result : RESULT_BLACK_WIN - result;
    if (o.progress)
        std::fprintf(stderr, "game %d (%s, A %s): %s, a %s for A after %zu plies (%s)\n", game + 1,
                     opening.text.c_str(), a_side == BLACK ? "black" : "white", result_notation(result),
                     for_a == 2 ? "win" : for_a == 1 ? "draw" : "loss", line.positions.size() - 1, reason);
    return for_a;
}

// The databases of the two players, opened once and shared by every job
// (lookups may come from several threads at once).
struct MatchDatabases {
    EgdbDriver *a = nullptr, *b = nullptr;
    ~MatchDatabases() {
        if (a) delete a;
        if (b) delete b;
    }
};

bool open_match_database(const std::string &dir, EgdbDriver *&handle, std::string &error) {
    if (dir.empty()) return true;
    handle = open_database("", 256, dir, nullptr);
    if (!handle) error = "cannot open an endgame database in " + dir;
    if (handle && !is_wld_kind(handle->get_kind())) {
        // A distance database's lookups are distances, not values to probe.
        error = dir + " holds a distance database, not a win/loss/draw one";
        delete handle;
        handle = nullptr;
    }
    return handle != nullptr;
}

// Lets the engine probe `handle` as the start-up of the program would.
void give_database(Engine &engine, EgdbDriver *handle) {
    if (!handle) return;
    WldDescriptor d;
    d.handle = handle;
    d.kind = handle->get_kind();
    handle->get_pieces(&d.max_pieces, &d.max_pieces_one_side);
    d.idx1_flag = d.kind == EGDB_WLD_IDX1;
    engine.attach_databases(EngineDatabases{d, AuxiliaryDatabase{}});
    engine.set_database_status(DB_STATUS_IN_USE);
}

// Lets the engine play from the book at `path` ("": no book).
bool give_book(Engine &engine, const std::string &path, int mode) {
    if (path.empty()) return true;
    if (engine.load_book(path) != BookLoad::LOADED) return false;
    engine.set_book_mode(mode);
    return true;
}

// Whether `path` ("": no book) holds a book that loads.
bool check_book(const std::string &path, const LogSink &log, std::string &error) {
    if (path.empty()) return true;
    OpeningBook book;
    std::string why;
    if (load_book(path, book, log, &why) == BookLoad::LOADED) return true;
    error = "cannot use the book " + path + (why.empty() ? "" : ": " + why);
    return false;
}

// What a built-in player of a match is given besides the match's options.
struct PlayerSetup {
    const HubPlayerSetup &hub;
    std::shared_ptr<const EvalWeights> weights;
    std::shared_ptr<const Network> network;  // null: the weights evaluate
    EgdbDriver *db;
    const std::string &book;
};

// A built-in player with its weights (or network), database and book, or a Hub engine.
bool make_player(MatchPlayer &p, const PlayerSetup &setup, const MatchOptions &o, std::string &error) {
    if (!setup.hub.command.empty()) {
        p.hub = start_hub_player(setup.hub, error);
        return p.hub != nullptr;
    }
    p.engine = make_player_engine(setup.weights, o.log);
    p.engine->set_network(setup.network);
    give_database(*p.engine, setup.db);
    const std::string &book = setup.book;
    if (give_book(*p.engine, book, o.book_mode)) return true;
    error = "cannot load the book " + book;
    return false;
}

// Job `job` of `jobs` plays games job, job + jobs, ... with players of its own.
bool match_job(int job, int jobs, const MatchOptions &o, const std::shared_ptr<const EvalWeights> &a,
               const std::shared_ptr<const EvalWeights> &b, const MatchDatabases &db, std::vector<int> &results,
               std::vector<std::string> &moves, const std::atomic<bool> &failed, std::string &error) {
    MatchPlayers players;
    if (!make_player(players.a, PlayerSetup{o.hub_a, a, o.network_a, db.a, o.book_a}, o, error) ||
        !make_player(players.b, PlayerSetup{o.hub_b, b, o.network_b, db.b, o.book_b}, o, error))
        return false;
    for (int g = job; g < static_cast<int>(results.size()) && !failed.load(); g += jobs) {
        const int r = play_match_game(g, o, players, moves[static_cast<std::size_t>(g)], error);
        if (r == GAME_FAILED) return false;
        results[static_cast<std::size_t>(g)] = r;
    }
    return true;
}

// Each game's moves, a line a game: "<game number> <moves>".
bool write_moves(const std::string &path, const std::vector<std::string> &moves, std::string &error) {
    if (path.empty()) return true;
    std::ofstream out(path);
    for (std::size_t g = 0; g < moves.size(); ++g) out << g + 1 << ' ' << moves[g] << '\n';
    if (out.flush()) return true;
    error = "cannot write " + path;
    return false;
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

const std::vector<Opening> &match_openings(const MatchOptions &o) {
    if (!o.starts.empty()) return o.starts;
    return o.ballots == 2 ? two_move_ballots() : three_move_ballots();
}

int match_opening(const MatchOptions &o, int game) {
    const int count = static_cast<int>(match_openings(o).size());
    return ((o.first_opening + game / 2) % count + count) % count;
}

int match_a_side(int game, int side_to_move) { return game % 2 == 0 ? side_to_move : side_to_move ^ 1; }

bool run_match(const MatchOptions &o, MatchScore &score, std::string &error) {
    std::shared_ptr<const EvalWeights> a, b;
    if (o.hub_a.command.empty() && !(a = read_normalised_weights(o.a, o.log)))
        return error = "cannot read the weights " + o.a, false;
    if (o.hub_b.command.empty() && !(b = read_normalised_weights(o.b, o.log)))
        return error = "cannot read the weights " + o.b, false;
    MatchDatabases db;
    if (!check_book(o.book_a, o.log, error) || !check_book(o.book_b, o.log, error)) return false;
    if (!open_match_database(o.egdb_a, db.a, error) || !open_match_database(o.egdb_b, db.b, error)) return false;
    const int games = (o.games + 1) / 2 * 2;
    std::vector<int> results(static_cast<std::size_t>(games), RESULT_DRAW);
    const int jobs = std::min(o.jobs, games);
    std::vector<std::string> moves(results.size());
    std::mutex error_mutex;
    std::string job_error;
    std::atomic<bool> failed{false};  // the other jobs stop after their game
    const auto work = [&](int job) {
        std::string why;
        if (match_job(job, jobs, o, a, b, db, results, moves, failed, why)) return true;
        failed.store(true);
        std::lock_guard<std::mutex> lock(error_mutex);
        if (job_error.empty()) job_error = why;
        return false;
    };
    if (!run_jobs(jobs, work)) {
        error = job_error.empty() ? "a match job failed (cannot start its engines)" : job_error;
        return false;
    }
    score = score_of(results);
    return write_moves(o.moves_out, moves, error);
}

bool read_start_positions(const std::string &path, std::vector<Opening> &starts, std::string &error) {
    std::ifstream in(path);
    if (!in) return error = "cannot read " + path, false;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        Opening o;
        const std::string why = read_fen_strictly(line, o.position, o.side);
        if (!why.empty()) return error = path + " line " + std::to_string(number) + ": " + why, false;
        o.text = line;
        starts.push_back(o);
    }
    if (starts.empty()) return error = path + " holds no position", false;
    return true;
}
