// Options > Network evaluation through the controller: the engine changes
// evaluation, the choice is kept in the settings and shown by the menu, and
// a network file that cannot be used leaves the pattern evaluation on.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/languages.h"
#include "app/settings_store.h"
#include "engine_environment.h"
#include "eval/network_file.h"
#include "eval/network_init.h"
#include "fake_view.h"
#include "game/commands.h"
#include "game/controller.h"

namespace {

namespace fs = std::filesystem;

// Runs the menu command through a controller with a fake view and the program's real engine, then
// checks that the settings, the engine and the menu agree. Each test starts with the pattern
// evaluation and names its network file in the TARNWICK_NETWORK variable before it runs the
// command. The engine, the settings and the environment are shared by the whole program, so
// TearDown has to put them back for the tests that follow.
class NetworkEvaluationCommand : public ::testing::Test {
protected:
    void SetUp() override {
        use_quick_test_settings();
        app_settings4() = Settings4();
        // The process number keeps test programs running at the same time out of each other's
        // folder.
        folder = fs::temp_directory_path() / ("tarnwick-network-command-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        const char *before = std::getenv("TARNWICK_NETWORK");
        // Copied into a string, because a later setenv may invalidate the pointer from getenv.
        saved = before ? before : "";
        engine().set_network(nullptr);
        controller_init(c, view, engine());
    }
    void TearDown() override {
        // The controller goes first, so that it is no longer using the engine when the network is
        // exchanged.
        controller_shutdown(c);
        if (saved.empty()) ::unsetenv("TARNWICK_NETWORK");
        else ::setenv("TARNWICK_NETWORK", saved.c_str(), 1);
        engine().set_network(run_network());  // as the other tests of this run expect
        app_settings4() = Settings4();
        fs::remove_all(folder);
    }
    static Engine &engine() { return *environment_engine(); }
    void use_network_file(const std::string &name) {
        ::setenv("TARNWICK_NETWORK", (folder / name).c_str(), 1);
    }
    // Looks for the entry first, as operator[] alone would add one; a menu item never set counts
    // as unchecked.
    bool menu_checked() { return view.checks.count(CMD_NETWORK_EVALUATION) && view.checks[CMD_NETWORK_EVALUATION]; }

    fs::path folder;
    std::string saved;
    FakeView view;
    Controller c;
};

TEST_F(NetworkEvaluationCommand, SwitchesTheEngineAndKeepsTheChoice) {
    ASSERT_TRUE(write_network((folder / "net.twnet").string(), random_network(3)));
    use_network_file("net.twnet");
    run_command(c, CMD_NETWORK_EVALUATION);
    EXPECT_EQ(app_settings4().evaluation, EvaluationKind::network);
    EXPECT_TRUE(engine().has_network());
    EXPECT_TRUE(menu_checked());
    // The same command switches back, with the file still in place.
    run_command(c, CMD_NETWORK_EVALUATION);
    EXPECT_EQ(app_settings4().evaluation, EvaluationKind::pattern);
    EXPECT_FALSE(engine().has_network());
    EXPECT_FALSE(menu_checked());
    EXPECT_TRUE(view.status.empty());
}

TEST_F(NetworkEvaluationCommand, AFileThatCannotBeUsedLeavesThePatternEvaluation) {
    // The temporary stream closes at the end of this statement, so the five bytes are on disk
    // before the command runs.
    std::ofstream(folder / "short.twnet") << "TWNET";
    for (const char *name : {"short.twnet", "missing.twnet"}) {
        SCOPED_TRACE(name);
        use_network_file(name);
        // Cleared each time round, so that the size of 1 below counts this run's message only.
        view.status.clear();
        run_command(c, CMD_NETWORK_EVALUATION);
        EXPECT_EQ(app_settings4().evaluation, EvaluationKind::pattern);
        EXPECT_FALSE(engine().has_network());
        EXPECT_FALSE(menu_checked());
        ASSERT_EQ(view.status.size(), 1u);
        EXPECT_EQ(view.status[0], language_text(255));
    }
}

TEST_F(NetworkEvaluationCommand, IsRefusedDuringAMatchOrARunAndRestartsTheEnginesSearch) {
    // The file is a usable one, so the refusals below can come only from the mode.
    ASSERT_TRUE(write_network((folder / "net.twnet").string(), random_network(3)));
    use_network_file("net.twnet");
    for (int mode : {DXP_MODE, ANALYZE_GAME_MODE}) {
        c.gui_mode = mode;
        view.status.clear();
        run_command(c, CMD_NETWORK_EVALUATION);
        EXPECT_EQ(app_settings4().evaluation, EvaluationKind::pattern) << mode;
        EXPECT_FALSE(engine().has_network()) << mode;
        ASSERT_EQ(view.status.size(), 1u) << mode;
        EXPECT_EQ(view.status[0], language_text(256));
    }
    // The engine thinking on its move in a game against the user goes on
    // thinking, with the network.
    set_gui_mode(c, NORMAL_MODE);
    // Long enough that the search is still running when the command arrives; the 0.05 s of the
    // quick settings could be over by then.
    app_settings().seconds_per_move = 30;
    start_search(c);
    ASSERT_TRUE(c.search.running());
    const int started = c.searches_started;
    run_command(c, CMD_NETWORK_EVALUATION);
    EXPECT_EQ(app_settings4().evaluation, EvaluationKind::network);
    EXPECT_TRUE(c.search.running());
    // A running search alone could be the old one; the count shows that exactly one new search was
    // started.
    EXPECT_EQ(c.searches_started, started + 1);
    // The 30-second search must not run on into TearDown, which shuts the controller down and
    // changes the network.
    stop_search_and_wait(c, true);
}

}  // namespace
