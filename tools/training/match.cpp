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

// A finished game: the fields of its record line, and what its progress
// line and the moves file show.
struct PlayedGame {
    RecordedGame game;
    int result = RESULT_DRAW;  // for Black
    const char *reason = "";
    std::string moves;
};

// Plays game `game`; false with the reason in `error` when a player fails.
bool play_match_game(int game, const MatchOptions &o, MatchPlayers &players, PlayedGame &played, std::string &error) {
    const int opening_index = match_opening(o, game);
    const Opening &opening = match_openings(o)[static_cast<std::size_t>(opening_index)];
    const int a_side = match_a_side(game, opening.side);
    GameLine line;
    line.positions = {opening.position};
    line.sides = {opening.side};
    line.reversible = {0};
    players.a.new_game(static_cast<std::uint32_t>(2 * game + 1));
    players.b.new_game(static_cast<std::uint32_t>(2 * game + 2));
    int result;
    while ((result = game_verdict(line, o.rules, &played.reason)) == GAME_GOES_ON) {
        MatchPlayer &to_move = line.sides.back() == a_side ? players.a : players.b;
        SearchAnswer answer;
        if (!to_move.answer(line, o.budget, answer, error)) return false;
        const std::string text = hub_move_text(line.positions.back(), static_cast<Colour>(line.sides.back()), answer.move);
        played.moves += (played.moves.empty() ? "" : " ") + text;
        extend_line(line, answer.move, answer.score);
    }
    played.result = result;
    const int for_a = a_side == BLACK ? result : RESULT_BLACK_WIN - result;
    played.game = RecordedGame{game, opening_index, a_side != BLACK, for_a, static_cast<int>(line.positions.size() - 1)};
    return true;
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

constexpr int NOT_PLAYED = -1;

// What the jobs of a match share. The mutex guards the results, the moves,
// the pairs, the record file and the progress lines.
struct MatchState {
    std::vector<int> results;        // for A by game: 0 loss, 1 draw, 2 win, or NOT_PLAYED
    std::vector<std::string> moves;  // of the games played in this run
    std::vector<bool> played_now;
    std::vector<int> todo;           // the games to play, in order
    PairCounts pairs;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};   // the other jobs stop after their game
    std::atomic<bool> decided{false};  // the sequential test has decided: no game starts
    std::mutex mutex;
};

// The result of a game; when the other game of its pair is finished too,
// the pair counts.
void add_result(MatchState &s, int game, int for_a) {
    s.results[static_cast<std::size_t>(game)] = for_a;
    const int partner = s.results[static_cast<std::size_t>(game ^ 1)];
    if (partner != NOT_PLAYED) ++s.pairs.by_half_points[static_cast<std::size_t>(for_a + partner)];
}

bool test_decided(const MatchOptions &o, const PairCounts &pairs) {
    return o.sprt && sprt_verdict(sprt_llr(pairs, *o.sprt), sprt_bounds(*o.sprt)) != SprtVerdict::UNDECIDED;
}

void print_progress(const MatchOptions &o, const MatchState &s, const PlayedGame &p) {
    const Opening &opening = match_openings(o)[static_cast<std::size_t>(p.game.opening)];
    const std::string test = o.sprt ? ", " + sprt_progress(s.pairs, *o.sprt) : "";
    std::fprintf(stderr, "game %d (%s, A %s): %s, a %s for A after %d plies (%s)%s\n", p.game.game + 1,
                 opening.text.c_str(), p.game.a_white ? "white" : "black", result_notation(p.result),
                 p.game.for_a == 2 ? "win" : p.game.for_a == 1 ? "draw" : "loss", p.game.plies, p.reason, test.c_str());
}

// Counts a finished game, appends it to the record and notes whether the
// test has decided.
bool finish_game(const MatchOptions &o, MatchState &s, PlayedGame &p, std::string &error) {
    std::lock_guard<std::mutex> lock(s.mutex);
    const auto g = static_cast<std::size_t>(p.game.game);
    add_result(s, p.game.game, p.game.for_a);
    s.moves[g] = std::move(p.moves);
    s.played_now[g] = true;
    if (!o.record.empty() && !append_record_line(o.record, recorded_game_line(p.game), error)) return false;
    s.decided.store(test_decided(o, s.pairs));
    if (o.progress) print_progress(o, s, p);
    return true;
}

// The players' weights and databases, loaded once for every job.
struct MatchSetup {
    std::shared_ptr<const EvalWeights> a, b;
    MatchDatabases db;
};

// A job plays the next game not taken yet, with players of its own, until
// none is left, the test has decided or another job failed.
bool match_job(const MatchOptions &o, const MatchSetup &setup, MatchState &s, std::string &error) {
    MatchPlayers players;
    if (!make_player(players.a, PlayerSetup{o.hub_a, setup.a, o.network_a, setup.db.a, o.book_a}, o, error) ||
        !make_player(players.b, PlayerSetup{o.hub_b, setup.b, o.network_b, setup.db.b, o.book_b}, o, error))
        return false;
    while (!s.failed.load() && !s.decided.load()) {
        const std::size_t i = s.next++;
        if (i >= s.todo.size()) break;
        PlayedGame p;
        if (!play_match_game(s.todo[i], o, players, p, error) || !finish_game(o, s, p, error)) return false;
    }
    return true;
}

// The games of this run's moves, a line a game: "<game number> <moves>".
bool write_moves(const std::string &path, const MatchState &s, std::string &error) {
    if (path.empty()) return true;
    std::ofstream out(path);
    for (std::size_t g = 0; g < s.moves.size(); ++g)
        if (s.played_now[g]) out << g + 1 << ' ' << s.moves[g] << '\n';
    if (out.flush()) return true;
    error = "cannot write " + path;
    return false;
}

MatchScore score_of(const MatchState &s) {
    MatchScore score;
    for (int r : s.results) {
        if (r == 2) ++score.wins;
        else if (r == 1) ++score.draws;
        else if (r == 0) ++score.losses;
    }
    return score;
}

// Lays out the games of the record (those within the match) and the games
// left to play; false when a recorded game does not fit the match's openings.
bool start_state(const MatchOptions &o, int games, MatchState &s, std::string &error) {
    s.results.assign(static_cast<std::size_t>(games), NOT_PLAYED);
    s.moves.assign(s.results.size(), "");
    s.played_now.assign(s.results.size(), false);
    for (const RecordedGame &r : o.recorded) {
        if (r.game >= games) continue;
        const int side = match_openings(o)[static_cast<std::size_t>(match_opening(o, r.game))].side;
        if (r.opening != match_opening(o, r.game) || r.a_white != (match_a_side(r.game, side) != BLACK))
            return error = o.record + ": game " + std::to_string(r.game + 1) + " does not fit the openings", false;
        add_result(s, r.game, r.for_a);
    }
    for (int g = 0; g < games; ++g)
        if (s.results[static_cast<std::size_t>(g)] == NOT_PLAYED) s.todo.push_back(g);
    s.decided.store(test_decided(o, s.pairs));
    return true;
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
    PairCounts pairs;
    return run_match(o, score, pairs, error);
}

bool run_match(const MatchOptions &o, MatchScore &score, PairCounts &pairs, std::string &error) {
    MatchSetup setup;
    if (o.hub_a.command.empty() && !(setup.a = read_normalised_weights(o.a, o.log)))
        return error = "cannot read the weights " + o.a, false;
    if (o.hub_b.command.empty() && !(setup.b = read_normalised_weights(o.b, o.log)))
        return error = "cannot read the weights " + o.b, false;
    if (!check_book(o.book_a, o.log, error) || !check_book(o.book_b, o.log, error)) return false;
    if (!open_match_database(o.egdb_a, setup.db.a, error) || !open_match_database(o.egdb_b, setup.db.b, error))
        return false;
    MatchState s;
    if (!start_state(o, (o.games + 1) / 2 * 2, s, error)) return false;
    const int jobs = std::min(o.jobs, static_cast<int>(s.todo.size()));
    std::mutex error_mutex;
    std::string job_error;
    const auto work = [&](int) {
        std::string why;
        if (match_job(o, setup, s, why)) return true;
        s.failed.store(true);
        std::lock_guard<std::mutex> lock(error_mutex);
        if (job_error.empty()) job_error = why;
        return false;
    };
    if (!s.decided.load() && jobs > 0 && !run_jobs(jobs, work)) {
        error = job_error.empty() ? "a match job failed (cannot start its engines)" : job_error;
        return false;
    }
    score = score_of(s);
    pairs = s.pairs;
    return write_moves(o.moves_out, s, error);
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
