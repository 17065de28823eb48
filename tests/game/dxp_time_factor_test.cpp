// A DamExchange game at a handicap: the engine is given the share of its
// planned time that the match's time factor says, and nothing else changes.

#include <gtest/gtest.h>

#include <vector>

#include "app/settings_store.h"
#include "engine_environment.h"
#include "fake_view.h"
#include "game/controller.h"
#include "search/engine_interface.h"

namespace {

// Notes the time of every search it is asked for, and ends the search
// with nothing when it is stopped.
class SilentEngine final : public EngineInterface {
public:
    bool go(SearchTask task, SearchCallbacks callbacks) override {
        seconds.push_back(task.limits.time_per_move);
        pending = std::move(callbacks);
        return true;
    }
    void stop() override {
        SearchCallbacks ending = std::move(pending);
        pending = {};
        if (ending.on_done) ending.on_done(SearchOutcome{});
    }
    void ponder_hit() override {}
    void wait() override {}
    bool searching() const override { return false; }
    void new_game() override {}

    std::vector<double> seconds;
    SearchCallbacks pending;
};

// The time per move the engine is given for the first move of a game at
// `factor`, with the same clock each time.
double first_move_seconds(double factor) {
    use_quick_test_settings();
    app_settings().pondering = 0;
    app_settings().clock_minutes = 2;
    app_settings().clock_moves = 40;
    FakeView view;
    Controller c;
    SilentEngine engine;
    controller_init(c, view, *environment_engine());
    c.players[WHITE] = c.players[BLACK] = &engine;
    c.match.time_factor = factor;
    const Position p = position_of("W:W31,32,33,34,35:B16,17,18,19,20");
    c.current_position = p;
    set_side_to_move(c, WHITE);
    reset_history(c, p, WHITE);
    set_gui_mode(c, DXP_MODE);
    start_search(c);
    c.players[WHITE] = c.players[BLACK] = nullptr;
    controller_shutdown(c);
    return engine.seconds.size() == 1 ? engine.seconds[0] : -1;
}

}  // namespace

TEST(DxpTimeFactor, TheEngineGetsItsShareOfThePlannedTime) {
    const double full = first_move_seconds(1.0);
    ASSERT_GT(full, 0.1);
    EXPECT_NEAR(first_move_seconds(0.25), 0.25 * full, 1e-9);
    EXPECT_NEAR(first_move_seconds(0.5), 0.5 * full, 1e-9);
}
