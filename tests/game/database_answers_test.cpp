// The program's questions in database positions: the distance database's text becomes the
// information line and its score is returned; a searched move that throws
// away the win/loss/draw database's result is replaced, with a line in the
// main log.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "../egdb/raw_value_drivers.h"
#include "app/folders.h"
#include "board/fen.h"
#include "board/move_text.h"
#include "egdb/open_database.h"
#include "egdb/position_index.h"
#include "engine_environment.h"
#include "game/engine_answer.h"
#include "search/engine_databases.h"

namespace {

// Runs a real engine on endgame positions and checks its answers against a separately opened raw
// value driver. A fixture opens the sets, attaches them to a small engine and later releases them.
// One test attaches a distance set and asks about a single position. The other samples won
// positions, reads the main log after each question and compares what was logged with the raw
// values, so it must empty the log before asking.
std::string main_log() {
    std::ifstream in(app_folders().main_log_path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The set the build writes; lookups that may only use the cache find
// nothing, so a shallow search plays without database values.
EgdbDriver *real_set = nullptr;
struct UncachedSet final : EgdbDriver {
    // Only conditional lookups are refused. An unconditional one still returns the real value, so
    // the set can correct a move that the search chose blindly.
    int lookup(const Position &p, int side, int conditional) override {
        return conditional ? WLD_NOT_CACHED : real_set->lookup(p, side, 0);
    }
    EgdbStats get_stats() override { return real_set->get_stats(); }
};

// An engine of its own holding the set, and the solver's values.
struct DatabaseEngine {
    std::unique_ptr<Engine> engine;
    UncachedSet uncached;
    EgdbDriver *values = nullptr;
    EgdbDriver *dtw = nullptr;
    explicit DatabaseEngine(bool cached) {
        real_set = open_database("", 16, TARNWICK_WLD_DIR, nullptr);
        if (!real_set) throw std::runtime_error("cannot open the 2 to 4 piece set");
        // The expected values come through a driver of their own, so the refusals of UncachedSet
        // never reach the checks.
        values = open_raw_value_driver(EGDB_WLD_IDX1, TARNWICK_EGDB_DIR, 4);
        EngineConfig config;
        config.hash_mb = 4;
        config.created_threads = 1;
        config.book_mode = 0;
        auto weights = std::make_shared<EvalWeights>();
        if (load_weights(TW_SHIPPED_WEIGHTS, *weights, main_log_sink()) != 0) throw std::runtime_error("no weights");
        config.weights = weights;
        config.network = run_network();
        engine = std::make_unique<Engine>(config);
        EngineDatabases d;
        d.wld.handle = cached ? real_set : &uncached;
        d.wld.kind = EGDB_WLD_IDX1;
        // Asked of the real set even when the engine gets the wrapper, which overrides only lookup
        // and get_stats.
        real_set->get_pieces(&d.wld.max_pieces, &d.wld.max_pieces_one_side);
        engine->attach_databases(d);
        engine->set_database_status(DB_STATUS_IN_USE);
    }
    void add_distances() {
        dtw = open_raw_value_driver(EGDB_DTW, TARNWICK_EGDB_DIR, 4);
        // Starts from the databases already attached, so the win/loss/draw set stays in place when
        // the distance set is added.
        EngineDatabases d = engine->databases();
        d.auxiliary = AuxiliaryDatabase{dtw, EGDB_DTW, 4};
        engine->attach_databases(d);
    }
    ~DatabaseEngine() {
        // The engine goes first because it holds plain pointers to the sets deleted below.
        engine.reset();
        delete real_set;
        delete values;
        delete dtw;
    }
};

TEST(DatabaseAnswers, DistanceTextIsTheInformationLineAndItsScoreIsReturned) {
    DatabaseEngine e(true);
    e.add_distances();
    Position p;
    int side;
    // Four pieces in all, within the piece count given for the distance set.
    fen_to_position("B:W40,K46:BK10,K15", p, side);
    EngineQuestion q;
    q.position = p;
    q.side = static_cast<Colour>(side);
    const EngineAnswer a = ask_engine(*e.engine, q);
    EXPECT_EQ(a.score, 3993);
    EXPECT_TRUE(a.reliable);
    char move[16];
    EXPECT_EQ(a.text, std::string(move_text(p, a.best, move)) + " (black wins in 7)*");
}

TEST(DatabaseAnswers, ThrownAwayWinIsReplacedAndLogged) {
    DatabaseEngine e(false);
    const Material m{2, 0, 1, 0};
    int found = 0;
    // Samples every 97th index from 11 and stops at the second replaced move.
    for (std::uint64_t i = 11; i < slice_size(m) && found < 2; i += 97) {
        const Position p = index_to_position(i, m);
        if (!is_win(raw_value(e.values, p, BLACK))) continue;
        std::ofstream(app_folders().main_log_path, std::ios::trunc).close();
        EngineQuestion q;
        q.position = p;
        q.side = BLACK;
        q.depth = 1;
        q.time_per_move = 1e9;
        q.book = false;
        // found grows only on a replacement, so the first is obtained with no flags and the second
        // with GM_FAST.
        q.flags = found == 0 ? 0 : GM_FAST;
        const Move best = ask_engine(*e.engine, q).best;
        const std::string log = main_log();
        const std::size_t at = log.find("egdb move changed from ");
        // No replacement was logged, so the search's own move must leave White, now to move, in a
        // lost position.
        if (at == std::string::npos) {
            EXPECT_TRUE(is_loss(raw_value(e.values, best, WHITE))) << position_to_fen(p, BLACK);
            continue;
        }
        ++found;
        char to[16];
        const std::string line = log.substr(at, log.find('\n', at) - at);
        // The line must end in " to " and the returned move: four characters plus the move text,
        // so nine for a five-character move.
        EXPECT_EQ(line.substr(line.size() - 4 - std::string(move_text(p, best, to)).size()),
                  std::string(" to ") + move_text(p, best, to))
            << line;
        EXPECT_TRUE(is_loss(raw_value(e.values, best, WHITE))) << line;
        // The search's own move did not keep the win.
        const std::string from = line.substr(23, line.find(" to ") - 23);
        MoveList moves;
        generate_moves(p, BLACK, moves);
        int thrown = 0;
        // Counts legal moves with the logged text that don't leave White lost. Zero would mean an
        // unknown move or one that kept the win.
        for (int k = 0; k < moves.count; ++k)
            if (from == move_text(p, moves.moves[k], to)) thrown += !is_loss(raw_value(e.values, moves.moves[k], WHITE));
        EXPECT_EQ(thrown, 1) << line;
        // A fast game logs the position before the line.
        if (q.flags & GM_FAST) {
            // rfind searches backwards from the replacement line, so a position logged only after
            // it doesn't count.
            EXPECT_NE(log.rfind(position_to_fen(p, BLACK), at), std::string::npos) << log;
        }
    }
    // Fails if the samples run out before both kinds of game have shown a replacement.
    EXPECT_EQ(found, 2);
}

}  // namespace
