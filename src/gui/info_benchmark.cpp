/*
 * Measures how long the game window takes to redraw and how evenly the desktop's ticks arrive, and
 * prints the results. Both work on the live desktop: the first replaces the current game with a
 * random one and steps through its history, the second starts waiting for a DXP partner and lets
 * the event loop run.
 */
#include "gui/info_benchmark.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include <QApplication>
#include <QEventLoop>
#include <QTextEdit>
#include <QTimer>

#include "board/movegen.h"
#include "game/commands.h"
#include "gui/desktop.h"
#include "gui/info_sub_window.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// `after` is the position the move leads to. A capture takes pieces off, so the pieces are counted
// before and after the reply: 40 and then 39 means a capture.
bool opponent_can_capture(const Move &after, int opponent) {
    MoveList replies;
    generate_moves(after, opponent, replies);
    // Captures are compulsory: when there is one, every reply is one.
    return replies.count > 0 && bit_count(replies.moves[0].black | replies.moves[0].white) < bit_count(after.black | after.white);
}

// A legal game of `plies` plies or fewer: random moves that give the
// opponent no capture when there is one, so that the game lasts.
int play_long_game(Controller &c, int plies, unsigned seed) {
    // mt19937 gives the same numbers for a seed everywhere, and picking by remainder keeps the
    // game repeatable, which the standard distributions do not promise.
    std::mt19937 random(seed);
    command_new_game(c);
    run_command(c, CMD_TWO_PLAYERS);
    for (int ply = 0; ply < plies; ++ply) {
        MoveList moves;
        // Without a legal move the game is over, and the plies played so far are returned.
        if (generate_moves(c.current_position, c.side_to_move, moves) == 0) return ply;
        std::vector<int> quiet;
        for (int i = 0; i < moves.count; ++i)
            if (!opponent_can_capture(moves.moves[i], c.side_to_move ^ 1)) quiet.push_back(i);
        // When every move allows a capture, any of them is taken.
        const int pick = quiet.empty() ? int(random() % unsigned(moves.count)) : quiet[random() % quiet.size()];
        if (!play_user_move(c, moves.moves[pick])) return ply;
    }
    return plies;
}

}  // namespace

void bench_game_window(Desktop &d, int moves) {
    Controller &c = d.controller();
    // The history also holds the starting position, hence one ply less than its size. 100 moves a
    // side are 200 plies if they fit.
    const int plies = std::min(2 * moves, MAX_HISTORY - 1);
    int played = 0;
    // Tries new seeds until a game reaches the full length; after 500 the last game is used,
    // however short.
    for (unsigned seed = 1; seed <= 500 && played < plies; ++seed) played = play_long_game(c, plies, seed);
    QTextEdit &box = d.window().info().box(InfoWindows::GAME);
    d.window().info().window(InfoWindows::GAME).show();
    // Lets the window appear first, so that showing it is not part of the first measurement.
    QApplication::processEvents();
    const int entries = c.history.history_end;
    double total = 0, worst = 0;
    for (int n = 1; n <= entries; ++n) {
        c.history.history_pos = n;
        const Clock::time_point start = Clock::now();
        refresh_game_window(c);
        // repaint() draws at once; update() would only queue the drawing and leave it out of the
        // time.
        box.viewport()->repaint();
        const double ms = ms_since(start);
        total += ms;
        worst = std::max(worst, ms);
    }
    std::printf("game of %d plies (%d moves a side), %zu characters: %d refreshes, %.3f ms each on average, "
                "%.3f ms at most\n",
                entries - 1, (entries - 1) / 2, d.view().game_text().size(), entries, total / entries, worst);
}

void bench_tick_gaps(Desktop &d, double seconds) {
    d.command(CMD_WAIT_FOR_DXP);
    // Waits up to 5 seconds for a port while events are handled, then goes on either way.
    const Clock::time_point asked = Clock::now();
    while (d.connection().listen_port.load() <= 0 && ms_since(asked) < 5000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("listening on port %d\n", d.connection().listen_port.load());
    // Output to a pipe is buffered, so without this a reader would see the port only after the
    // recording.
    std::fflush(stdout);
    const TickGaps gaps = record_tick_gaps(d, seconds);
    std::printf("%d ticks in %.1f s, longest time between two ticks %.1f ms (%.1f s after the start), "
                "%d moves in the game window\n",
                gaps.ticks, seconds, gaps.worst_ms, gaps.worst_at_s, d.controller().history.history_end - 1);
}

TickGaps record_tick_gaps(Desktop &d, double seconds) {
    TickGaps gaps;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    d.on_tick = [&] {
        const Clock::time_point now = Clock::now();
        const double gap = std::chrono::duration<double, std::milli>(now - last).count();
        // The first tick only starts the clock, as the wait before it is no gap. Ticks at 30, 80
        // and 200 ms give gaps of 50 and 120, so the worst is 120 ms at 0.2 s.
        if (gaps.ticks > 0 && gap > gaps.worst_ms) {
            gaps.worst_ms = gap;
            gaps.worst_at_s = ms_since(start) / 1000;
        }
        last = now;
        ++gaps.ticks;
    };
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    // The callback refers to locals of this function and must be gone before they are.
    d.on_tick = nullptr;
    return gaps;
}
