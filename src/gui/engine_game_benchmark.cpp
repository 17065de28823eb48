/*
 * Times a stretch of Autoplay by putting a TimedEngine in front of each engine found in the
 * controller's player slots. A wrapper forwards its calls and notes how long after the session's
 * last answer a `go` returned, while record_tick_gaps watches the timer over the same stretch. The
 * order is fixed: wrap, play, return to normal mode and wait, collect the times, and detach the
 * wrappers before the vector that owns them is destroyed.
 */
#include "gui/engine_game_benchmark.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/settings_store.h"
#include "game/commands.h"
#include "gui/desktop.h"
#include "gui/info_benchmark.h"
#include "platform/monotonic_clock.h"

namespace {

// Passes every call on to the engine of another program and notes, when
// it is asked to go, the time since the last answer of the session.
class TimedEngine final : public EngineInterface {
public:
    // Only references are kept, so the wrapped engine and the session must outlive the wrapper.
    TimedEngine(EngineInterface &inner, const SearchSession &session) : inner_(inner), session_(session) {}
    bool go(SearchTask task, SearchCallbacks callbacks) override {
        // Both values are taken before the call: the session's answer time may move on once the
        // search has begun, and `task` is moved from.
        const std::int64_t answered = session_.answered_ms();
        const bool ponder = task.ponder;
        const bool ok = inner_.go(std::move(task), std::move(callbacks));
        // An answer time of 0 means nothing has been answered yet, so an opening move is not
        // counted; nor is pondering. An answer at 5000 and a return at 5012 give 12 ms.
        if (answered > 0 && !ponder) overheads_ms.push_back(now_ms() - answered);
        return ok;
    }
    void stop() override { inner_.stop(); }
    void ponder_hit() override { inner_.ponder_hit(); }
    void wait() override { inner_.wait(); }
    bool searching() const override { return inner_.searching(); }
    void new_game() override { inner_.new_game(); }
    std::string name() const override { return inner_.name(); }
    bool can_ponder() const override { return inner_.can_ponder(); }

    std::vector<std::int64_t> overheads_ms;

private:
    EngineInterface &inner_;
    const SearchSession &session_;
};

void print_overheads(std::vector<std::int64_t> ms) {
    if (ms.empty()) {
        std::printf("no move of an engine of another program followed another engine's answer\n");
        return;
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (std::int64_t v : ms) sum += static_cast<double>(v);
    // The list is sorted, so the last value is the largest and the middle one the median; with an
    // even count the upper middle is taken. For 2, 4, 6 and 8 this prints median 6, mean 5.0 and
    // at most 8.
    std::printf("host overhead before the move of an engine of another program: %zu moves, median %lld ms, "
                "mean %.1f ms, at most %lld ms\n",
                ms.size(), static_cast<long long>(ms[ms.size() / 2]), sum / static_cast<double>(ms.size()),
                static_cast<long long>(ms.back()));
}

}  // namespace

void bench_engine_game(Desktop &d, double seconds) {
    Controller &c = d.controller();
    std::vector<std::unique_ptr<TimedEngine>> timed;
    std::vector<std::int64_t> overheads;
    // A reference to the pointer, so that the slot itself is redirected to the wrapper. An empty
    // slot stands for the built-in engine and is left alone.
    for (EngineInterface *&player : c.players) {
        if (!player) continue;
        timed.push_back(std::make_unique<TimedEngine>(*player, c.search));
        player = timed.back().get();
    }
    run_command(c, CMD_TIME_1_SEC);
    std::printf("White: %s, Black: %s, %.2f s a move\n", c.players[WHITE] ? c.players[WHITE]->name().c_str() : "built-in",
                c.players[BLACK] ? c.players[BLACK]->name().c_str() : "built-in", app_settings().seconds_per_move);
    // Shows the pairing before the long run, even when the output is buffered.
    std::fflush(stdout);
    run_command(c, CMD_NEW_GAME);
    run_command(c, CMD_AUTOPLAY);
    const TickGaps gaps = record_tick_gaps(d, seconds);
    run_command(c, CMD_NORMAL);
    c.search.wait_idle(10000);
    // Read after the wait, because a further `go` would still add to these lists.
    for (const auto &t : timed) overheads.insert(overheads.end(), t->overheads_ms.begin(), t->overheads_ms.end());
    print_overheads(overheads);
    std::printf("%d ticks in %.1f s, longest time between two ticks %.1f ms (%.1f s after the start), %d plies played\n",
                gaps.ticks, seconds, gaps.worst_ms, gaps.worst_at_s, c.history.history_end - 1);
    // The engines are handed back before the wrappers go.
    for (const auto &t : timed) c.search.forget(t.get());
    // Sets the engines up again while the wrappers still exist: `timed` dies on return, and the
    // player slots were pointed into it.
    d.load_engines_file();
}
