#include "training/match.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

#include "board/fen_strict.h"
#include "book/book.h"
#include "egdb/db_catalogue.h"
#include "egdb/open_database.h"

#include "training/ballots.h"
#include "platform/parallel_jobs.h"
#include "search/engine_databases.h"
#include "training/training_data.h"

namespace {

// The two players of one job, each an engine with its own weights and table.
struct MatchPlayers {
    std::unique_ptr<Engine> a, b;
};

// Result of one game for A: 0 loss, 1 draw, 2 win.
int play_match_game(int game, const MatchOptions &o, MatchPlayers &players) {
    const Opening &opening = match_openings(o)[static_cast<std::size_t>(match_opening(o, game))];
    const int a_side = match_a_side(game, opening.side);
    GameLine line;
    line.positions = {opening.position};
    line.sides = {opening.side};
    line.reversible = {0};
    players.a->clear_table();
    players.b->clear_table();
    // Book choices depend on the game alone, not on the job that plays it.
    players.a->seed_book(static_cast<std::uint32_t>(2 * game + 1));
    players.b->seed_book(static_cast<std::uint32_t>(2 * game + 2));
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

// Job `job` of `jobs` plays games job, job + jobs, ... with players of its own.
bool match_job(int job, int jobs, const MatchOptions &o, const std::shared_ptr<const EvalWeights> &a,
               const std::shared_ptr<const EvalWeights> &b, const MatchDatabases &db, std::vector<int> &results) {
    MatchPlayers players{make_player_engine(a, o.log), make_player_engine(b, o.log)};
    give_database(*players.a, db.a);
    give_database(*players.b, db.b);
    if (!give_book(*players.a, o.book_a, o.book_mode) || !give_book(*players.b, o.book_b, o.book_mode)) return false;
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
    const std::shared_ptr<const EvalWeights> a = read_normalised_weights(o.a, o.log);
    const std::shared_ptr<const EvalWeights> b = read_normalised_weights(o.b, o.log);
    if (!a || !b) {
        error = "cannot read the weights " + (a ? o.b : o.a);
        return false;
    }
    MatchDatabases db;
    if (!check_book(o.book_a, o.log, error) || !check_book(o.book_b, o.log, error)) return false;
    if (!open_match_database(o.egdb_a, db.a, error) || !open_match_database(o.egdb_b, db.b, error)) return false;
    const int games = (o.games + 1) / 2 * 2;
    std::vector<int> results(static_cast<std::size_t>(games), RESULT_DRAW);
    const int jobs = std::min(o.jobs, games);
    const auto work = [&](int job) { return match_job(job, jobs, o, a, b, db, results); };
    if (!run_jobs(jobs, work)) {
        error = "a match job failed (cannot start its engines)";
        return false;
    }
    score = score_of(results);
    return true;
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
