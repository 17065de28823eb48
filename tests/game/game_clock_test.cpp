#include <gtest/gtest.h>

#include "app/settings.h"
#include "game/game_clock.h"
#include "game/gui_mode.h"

namespace {

TEST(ClockText, MinutesAndSecondsAreTruncated) {
    EXPECT_EQ(clock_text(ClockValues{3725.4, 59.99}, 12), "W 62:05   B 00:59\r\nmoves 12\r\n");
    EXPECT_EQ(clock_text(ClockValues{0, 60.0}, 0), "W 00:00   B 01:00\r\nmoves 0\r\n");
}

TEST(GameClock, StartsOnlyInNormalDamExchangeAndAutoplayModes) {
    for (int mode = NORMAL_MODE; mode <= ANALYZE_PDN_ALLSCORES_MODE; ++mode) {
        GameClock c;
        const bool started = clock_start(c, mode, false, 1000);
        EXPECT_EQ(started, mode == NORMAL_MODE || mode == DXP_MODE || mode == AUTOPLAY_MODE) << mode;
        EXPECT_EQ(c.running.load() != 0, started) << mode;
    }
}

// Engines on both sides: each side's time and moves are its own, and so is
// its budget.
TEST(GameClock, AutoplayKeepsEachSidesTimeAndMoves) {
    Settings s{};
    s.clock_moves = 50;
    s.clock_minutes = 10;
    Settings2 s2{};
    GameClock c;
    ASSERT_TRUE(clock_start(c, AUTOPLAY_MODE, true, 0));
    const double fresh = time_for_move_from_clock(c, s, s2, 40);
    for (int ply = 0; ply < 20; ++ply) {
        c.engine_colour = ply % 2 ? BLACK : WHITE;
        charge_engine(c, c.engine_colour == WHITE ? 10.0 : 1.0, 0);
        count_engine_move(c, 1000 * ply);
    }
    EXPECT_EQ(c.side_moves[0].load(), 10);
    EXPECT_EQ(c.side_moves[1].load(), 10);
    EXPECT_DOUBLE_EQ(c.used[0].load(), 100.0);
    EXPECT_DOUBLE_EQ(c.used[1].load(), 10.0);
    c.engine_colour = WHITE;
    const double white = time_for_move_from_clock(c, s, s2, 40);
    c.engine_colour = BLACK;
    const double black = time_for_move_from_clock(c, s, s2, 40);
    EXPECT_LT(white, black);
    EXPECT_LT(white, fresh);
    clock_reset(c);
    EXPECT_EQ(c.side_moves[0].load() + c.side_moves[1].load(), 0);
}

TEST(GameClock, ChargesTheThinkingSide) {
    GameClock c;
    c.engine_colour = BLACK;
    ASSERT_TRUE(clock_start(c, NORMAL_MODE, false, 1000));
    charge_user(c, 3500);  // the user (White) thought 2.5 s
    EXPECT_DOUBLE_EQ(c.used[0].load(), 2.5);
    stamp_engine(c, 3500);
    // While the engine thinks the display adds its running interval.
    const ClockValues v = clock_values(c, true, 4500);
    EXPECT_DOUBLE_EQ(v.white, 2.5);
    EXPECT_DOUBLE_EQ(v.black, 1.0);
    charge_engine(c, 1.25, 2);  // seconds plus the operator time
    EXPECT_DOUBLE_EQ(c.used[1].load(), 3.25);
    count_engine_move(c, 5000);
    EXPECT_EQ(c.moves.load(), 1);
    clock_stop(c, false, 5400);  // the user's interval since the engine moved
    EXPECT_FALSE(c.running.load());
    EXPECT_NEAR(c.used[0].load(), 2.9, 1e-9);
    // A stopped clock charges nobody.
    charge_user(c, 9000);
    EXPECT_NEAR(c.used[0].load(), 2.9, 1e-9);
    clock_reset(c);
    EXPECT_EQ(c.used[0].load() + c.used[1].load() + c.moves.load(), 0);
}

struct BudgetCase {
    const char *name;
    bool increment_mode;
    bool pondering;
    int moves;        // engine moves on the clock
    double used;      // engine's seconds
    int operator_seconds;
    int pieces;
    double expected;
};

TEST(TimeBudget, FromTheClock) {
    const BudgetCase cases[] = {
        // 90 moves in 7 minutes, none played, 40 pieces: est 43 moves planned, f = 43:
        // l = 420 * 0.97 = 407.4; r = 407.4 / 43 * 1.23 * 2.9, capped at l / 6 = 67.9.
        {"classic start", false, false, 0, 0, 0, 40, 407.4 / 43 * 1.23},
        // With pondering F = 1.5375.
        {"classic pondering", false, true, 0, 0, 0, 40, 407.4 / 43 * 1.5375},
        // 85 of 90 moves made: 5 left; l = (420 - 400) * 0.97 = 19.4; cap l * 0.25.
        {"classic few left", false, false, 85, 400, 0, 20, 19.4 * 0.25 / 2.9},
        // Period used up: the average per move less the operator time.
        {"period over", false, false, 90, 500, 1, 20, 420.0 / 90 - 1},
        {"period over floor", false, false, 95, 500, 5, 20, 0.1},
        // Time overspent: the floor.
        {"classic overspent", false, false, 10, 1000, 0, 30, 0.002},
        // Increment: initial 60, increment 1, none used, 10 pieces: n = 11;
        // remaining 61; t = (61 + 11 - 0.01 * 11) / 11 * 1.23 * 2.9; cap 61 - 0.025.
        {"increment", true, false, 0, 0, 0, 10, (61 + 11 - 0.11) / 11 * 1.23},
        {"increment overspent", true, false, 3, 100, 0, 10, 0.002},
    };
    for (const BudgetCase &k : cases) {
        Settings s;
        Settings2 s2;
        s.clock_minutes = 7;
        s.clock_moves = 90;
        s.operator_seconds = k.operator_seconds;
        s.pondering = k.pondering;
        s2.increment_mode = k.increment_mode;
        s2.initial_seconds = 60;
        s2.increment_seconds = 1;
        GameClock c;
        c.engine_colour = WHITE;
        c.moves = k.moves;
        c.used[0] = k.used;
        EXPECT_NEAR(time_for_move_from_clock(c, s, s2, k.pieces), k.expected, 1e-9) << k.name;
    }
}

TEST(TimeBudget, NeverBelowTheFloor) {
    Settings s;
    Settings2 s2;
    GameClock c;
    for (int pieces = 0; pieces <= 40; pieces += 5)
        for (double used = 0; used < 2000; used += 97) {
            for (int inc = 0; inc < 2; ++inc) {
                s2.increment_mode = static_cast<std::uint8_t>(inc);
                c.used[clock_index(c.engine_colour.load())] = used;
                EXPECT_GE(time_for_move_from_clock(c, s, s2, pieces), 0.002) << pieces << " " << used;
            }
        }
}

}  // namespace
