// The database start-up from the settings: on its own thread or at once,
// the engine's take-over at its next request, re-initialisation, failures.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/folders.h"
#include "board/fen.h"
#include "board/move_text.h"
#include "app/command_ids.h"
#include "app/settings_store.h"
#include "egdb/detect_database.h"
#include "fake_view.h"
#include "game/commands.h"
#include "game/controller.h"
#include "game/database_startup.h"
#include "game/engine_answer.h"
#include "search/engine_databases.h"
#include "../egdb/crc_steering.h"
#include "engine_environment.h"

namespace {

Settings database_settings(const std::string &dir, bool parallel) {
    Settings s;
    s.wld_enable = 1;
    s.wld_parallel_init = parallel ? 1 : 0;
    s.wld_cache_mb = 16;
    s.wld_max_pieces = -1;
    std::snprintf(s.wld_directory, sizeof s.wld_directory, "%s", dir.c_str());
    return s;
}

std::unique_ptr<Engine> small_engine() {
    EngineConfig config;
    config.hash_mb = 1;
    config.created_threads = 1;
    config.book_mode = 0;
    auto weights = std::make_shared<EvalWeights>();
    load_weights(TW_SHIPPED_WEIGHTS, *weights, main_log_sink());
    config.weights = std::move(weights);
    config.network = run_network();
    return std::make_unique<Engine>(config);
}

int wait_while_initialising(Engine &e) {
    for (int i = 0; i < 1000 && e.database_status() == DB_STATUS_INITIALISING; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return e.database_status();
}

std::string database_log() {
    std::ifstream f(app_folders().egdb_log_path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(DatabaseStartup, ParallelStartIsTakenOverAtTheNextRequest) {
    auto e = small_engine();
    DatabaseStartup startup;
    const Settings s = database_settings(TARNWICK_WLD_DIR, true);
    startup.start(*e, s);
    ASSERT_EQ(wait_while_initialising(*e), DB_STATUS_READY);
    // Not published to the search before the engine's next request.
    EXPECT_EQ(e->databases().wld.handle, nullptr);
    startup.on_request(*e);
    EXPECT_EQ(e->database_status(), DB_STATUS_IN_USE);
    const WldDescriptor d = e->databases().wld;
    ASSERT_NE(d.handle, nullptr);
    EXPECT_EQ(d.max_pieces, 4);
    EXPECT_EQ(d.max_pieces_one_side, 3);
    EXPECT_TRUE(d.idx1_flag);
    EXPECT_NE(database_log().find("autoload db4\n"), std::string::npos) << database_log();
    EXPECT_NE(database_log().find("Egdb init took"), std::string::npos);

    // Settings changed to "disabled": a full re-initialisation at the next request.
    Settings off = s;
    off.wld_enable = 0;
    startup.request_reinit(true, off);
    startup.on_request(*e);
    EXPECT_EQ(e->database_status(), DB_STATUS_DISABLED);
    EXPECT_EQ(e->databases().wld.handle, nullptr);
    EXPECT_EQ(e->databases().wld.max_pieces, 0);

    // And back on, opened at once on this thread.
    Settings on = database_settings(TARNWICK_WLD_DIR, false);
    startup.request_reinit(true, on);
    startup.on_request(*e);
    EXPECT_EQ(e->database_status(), DB_STATUS_IN_USE);
    EXPECT_NE(e->databases().wld.handle, nullptr);
    startup.close(*e);
    EXPECT_EQ(e->databases().wld.handle, nullptr);
}

// The distance database of the settings opens with the win/loss/draw one,
// answers the program's question, and goes with an auxiliary re-initialisation.
TEST(DatabaseStartup, AuxiliaryDatabaseOpensAnswersAndIsReinitialisedAlone) {
    auto e = small_engine();
    DatabaseStartup startup;
    Settings s = database_settings(TARNWICK_WLD_DIR, false);
    s.aux_enable = 1;
    std::snprintf(s.aux_directory, sizeof s.aux_directory, "%s", TARNWICK_DTW_DIR);
    startup.start(*e, s);
    startup.on_request(*e);
    ASSERT_EQ(e->database_status(), DB_STATUS_IN_USE);
    const AuxiliaryDatabase aux = e->databases().auxiliary;
    ASSERT_NE(aux.handle, nullptr);
    EXPECT_EQ(aux.kind, EGDB_DTW);
    EXPECT_EQ(aux.pieces, 4);

    Position p;
    int side = 0;
    fen_to_position("B:W40,K46:BK10,K15", p, side);
    EngineQuestion q;
    q.position = p;
    q.side = static_cast<Colour>(side);
    q.databases = &startup;
    const EngineAnswer won = ask_engine(*e, q);
    EXPECT_EQ(won.score, 3993);
    char move[16];
    EXPECT_EQ(won.text, std::string(move_text(p, won.best, move)) + " (black wins in 7)*");

    // Only the auxiliary database goes; the win/loss/draw one stays in use.
    Settings no_aux = s;
    no_aux.aux_enable = 0;
    startup.request_reinit(false, no_aux);
    startup.on_request(*e);
    EXPECT_EQ(e->databases().auxiliary.handle, nullptr);
    EXPECT_EQ(e->databases().auxiliary.pieces, 0);
    EXPECT_NE(e->databases().wld.handle, nullptr);
    EXPECT_EQ(e->database_status(), DB_STATUS_IN_USE);
    q.flags = GM_FAST;
    const std::string line = ask_engine(*e, q).text;
    EXPECT_EQ(line.find("wins in"), std::string::npos) << line;  // a search's line
    startup.close(*e);
}

TEST(DatabaseStartup, FailuresAndDisabled) {
    auto e = small_engine();
    DatabaseStartup startup;
    startup.start(*e, database_settings(std::string(TARNWICK_WLD_DIR) + "/none", false));
    EXPECT_EQ(e->database_status(), DB_STATUS_FAILED);
    Settings off = database_settings(TARNWICK_WLD_DIR, true);
    off.wld_enable = 0;
    startup.start(*e, off);
    EXPECT_EQ(e->database_status(), DB_STATUS_DISABLED);
    // A limit of 3 pieces.
    Settings three = database_settings(TARNWICK_WLD_DIR, false);
    three.wld_max_pieces = 3;
    startup.start(*e, three);
    startup.on_request(*e);
    EXPECT_EQ(e->databases().wld.max_pieces, 3);
    startup.close(*e);
}

// A win/loss/draw folder that holds a moves-to-conversion set only: the
// start-up fails rather than hand the engine distances as values.
TEST(DatabaseStartup, FolderWithOnlyAMovesToConversionSetFails) {
    const std::string dir = ::testing::TempDir() + "mtc_only";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/db4.idx_mtc", std::ios::binary) << text_with_crc("BASE", 0x2d675cd2);
    int kind = -1, pieces = 0;
    ASSERT_EQ(detect_database(dir, &kind, &pieces), 0);
    ASSERT_EQ(kind, EGDB_MTC);
    auto e = small_engine();
    DatabaseStartup startup;
    startup.start(*e, database_settings(dir, false));
    EXPECT_EQ(e->database_status(), DB_STATUS_FAILED);
    startup.on_request(*e);
    EXPECT_EQ(e->databases().wld.handle, nullptr);
    startup.close(*e);
    std::filesystem::remove_all(dir);
}

TEST(DatabaseStartup, StatisticsLine) {
    EgdbStats s{};
    s.values[0] = 5, s.values[1] = 2, s.values[2] = 7, s.values[3] = 8, s.values[4] = 6;
    EXPECT_EQ(database_stats_line(s),
              "lru cache hits 5, lru cache loads 2, autoload hits 7, valid returns 75.0%, avg ht len 0.00\n");
}


// "Reset settings to default" hands the database settings to the engine as
// the start-up does: the database of the old settings goes at the engine's
// next request.
class ResetSettings : public ::testing::Test {
protected:
    void SetUp() override {
        controller_init(c, view, *e);
        c.databases = &startup;
    }
    // Also after a failed check: nothing open, the quick test settings back.
    void TearDown() override {
        controller_shutdown(c);
        startup.close(*e);
        use_quick_test_settings();
    }
    std::unique_ptr<Engine> e = small_engine();
    DatabaseStartup startup;
    FakeView view;
    Controller c;
};

// The status window follows the start-up on its own, without a request:
// the start-up's wait text while the database opens, "Ready" once it has.
TEST_F(ResetSettings, StatusWindowShowsTheWaitTextAndTurnsReadyByItself) {
    const auto window_after_ticks = [&] {
        for (int i = 0; i < 5; ++i) controller_tick(c);
        return view.status_window_text;
    };
    Settings s = database_settings(TARNWICK_WLD_DIR, false);
    app_settings() = s;
    startup.start(*e, s);
    e->set_database_status(DB_STATUS_INITIALISING);  // as while the files are read
    EXPECT_EQ(window_after_ticks().rfind("Egdb: Wait for WLD database init...\r\n", 0), 0u) << view.status_window_text;
    s.wld_parallel_init = 1;
    startup.start(*e, s);
    ASSERT_EQ(wait_while_initialising(*e), DB_STATUS_READY);
    EXPECT_EQ(window_after_ticks().rfind("Egdb: Ready\r\n", 0), 0u) << view.status_window_text;
}

TEST_F(ResetSettings, HandsTheDatabasesToTheEngine) {
    const Settings s = database_settings(TARNWICK_WLD_DIR, false);
    app_settings() = s;
    c.engine_database_settings = s;
    startup.start(*e, s);
    startup.on_request(*e);
    ASSERT_EQ(e->database_status(), DB_STATUS_IN_USE);

    run_command(c, CMD_RESET_SETTINGS);
    // The test program has no database beside it nor in its data folder.
    ASSERT_EQ(app_settings().wld_enable, 0);
    EXPECT_EQ(c.engine_database_settings.wld_enable, 0);
    startup.on_request(*e);  // what the engine's next search does first
    EXPECT_EQ(e->database_status(), DB_STATUS_DISABLED);
    EXPECT_EQ(e->databases().wld.handle, nullptr);
}

}  // namespace
