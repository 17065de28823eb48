#pragma once
// The game clock: seconds used by each side and the engine moves made, and
// the engine's time per move computed from it.
//
// The user-interface thread owns the clock; the search thread stamps the
// engine's start and charges the engine's time while a search runs (the
// interface only reads the clock then). Every operation takes the time as
// milliseconds of the one monotonic clock the engine also uses (now_ms).

#include <atomic>
#include <cstdint>
#include <string>

#include "app/settings.h"
#include "board/bitboard.h"

struct GameClock {
    std::atomic<int> running{0};
    std::atomic<double> used[2] = {0.0, 0.0};  // seconds: index 0 White, 1 Black
    std::atomic<int> moves{0};                 // engine moves counted while running
    // Engines play both sides (Autoplay): each side's budget follows its
    // own moves, counted in side_moves, instead of `moves`.
    std::atomic<int> both_sides{0};
    std::atomic<int> side_moves[2] = {0, 0};   // index 0 White, 1 Black
    std::atomic<int> engine_colour{BLACK};
    std::atomic<std::int64_t> engine_stamp{0};  // start of the engine's thinking interval
    std::atomic<std::int64_t> user_stamp{0};    // start of the user's thinking interval
};

// Index of a colour in GameClock::used.
inline int clock_index(int colour) { return colour == WHITE ? 0 : 1; }
inline int user_colour(const GameClock &c) { return c.engine_colour.load() ^ 1; }

// `engine_thinking`: a search that is no ponder search runs now.
// clock_start counts only in NORMAL_MODE, DXP_MODE and AUTOPLAY_MODE (where
// it sets both_sides); returns whether the clock was started.
bool clock_start(GameClock &c, int mode, bool engine_thinking, std::int64_t now);
void clock_stop(GameClock &c, bool engine_thinking, std::int64_t now);
void clock_reset(GameClock &c);
void charge_user(GameClock &c, std::int64_t now);
// The search thread's charge after a search: the seconds plus the operator time.
void charge_engine(GameClock &c, double seconds, int operator_seconds);
void count_engine_move(GameClock &c, std::int64_t now);
void stamp_engine(GameClock &c, std::int64_t now);

struct ClockValues {
    double white = 0, black = 0;
};
// Used seconds with the running interval added.
ClockValues clock_values(const GameClock &c, bool engine_thinking, std::int64_t now);

// The clock window's text: "W mm:ss   B mm:ss\r\nmoves n\r\n" in the current language.
std::string clock_text(const ClockValues &values, int moves);
std::string clock_text(const GameClock &c, bool engine_thinking, std::int64_t now);

// The engine's time per move in seconds from the clock and the time settings;
// `pieces` counts both colours.
double time_for_move_from_clock(const GameClock &c, const Settings &s, const Settings2 &s2, int pieces);
