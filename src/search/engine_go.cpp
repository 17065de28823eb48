// Searches on the engine's own thread: go, stop, ponder_hit and wait.

#include "board/movegen.h"
#include "platform/monotonic_clock.h"
#include "search/engine.h"
#include "search/engine_runner.h"

// Hands searches to the engine's own thread and reports back through callbacks. go puts one task
// into the Runner under its mutex, run takes it out, and run_task searches it and calls on_done;
// only then does busy fall, which releases wait and the next go. A ponder task first picks the
// opponent's reply and searches the position after it, with that reply added to the game history.
// stop and ponder_hit only set atomics that the running task reads.
void extend_game_history(std::vector<GamePosition> &history, const Position &before, const Position &after,
                         Colour side) {
    // A man that moves or promotes changes this set; a king's move does not.
    const Bitboard men_before = colour_set(before, side) & ~before.kings;
    const Bitboard men_after = colour_set(after, side) & ~after.kings;
    const bool fewer = bit_count(after.black | after.white) < bit_count(before.black | before.white);
    // No earlier position can come back after a capture or a man's move, so the count restarts:
    // that move gets reversible 0, the king moves after it 1, 2 and so on.
    if (fewer || men_before != men_after) history.clear();
    GamePosition g;
    g.position = after;
    g.side = opponent(side);
    g.reversible = static_cast<int>(history.size());
    history.push_back(g);
}

bool Engine::can_search() const { return runner_->thread.joinable(); }

bool Engine::go(SearchTask task, SearchCallbacks callbacks) {
    Runner &r = *runner_;
    if (!r.thread.joinable()) return false;
    std::unique_lock<std::mutex> lock(r.mutex);
    // busy stays set until on_done has returned, so a callback that called go or wait would block
    // its own thread for good.
    r.changed.wait(lock, [&r] { return !r.busy; });
    // Reset only once the previous task is over, so this cannot revive a search told to stop. A
    // stop sent earlier has no effect on the new task.
    r.stop.store(0);
    r.pondering.store(task.ponder);
    r.task = std::move(task);
    r.callbacks = std::move(callbacks);
    r.has_task = true;
    r.busy = true;
    lock.unlock();
    r.changed.notify_all();
    return true;
}

void Engine::stop() { runner_->stop.store(1); }

void Engine::ponder_hit() { runner_->pondering.store(false); }

void Engine::wait() {
    Runner &r = *runner_;
    std::unique_lock<std::mutex> lock(r.mutex);
    r.changed.wait(lock, [&r] { return !r.busy; });
}

bool Engine::searching() const {
    std::lock_guard<std::mutex> lock(runner_->mutex);
    return runner_->busy;
}

void Engine::run(Runner &r) {
    for (;;) {
        SearchTask task;
        SearchCallbacks callbacks;
        {
            std::unique_lock<std::mutex> lock(r.mutex);
            r.changed.wait(lock, [&r] { return r.has_task || r.quit; });
            // A task handed over before the end still runs (stopped) and is
            // called back, once like every other.
            if (!r.has_task) return;
            task = std::move(r.task);
            callbacks = std::move(r.callbacks);
            r.has_task = false;
        }
        run_task(task, callbacks);
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            // Changed under the mutex so that a waiter cannot test busy and then miss the notify.
            r.busy = false;
        }
        r.changed.notify_all();
    }
}

ReplyPrediction Engine::predict_reply(const Position &p, Colour side) {
    ReplyPrediction r;
    // 0 means the reply is filled in, 2 that there is none; any other code leads to a search
    // limited to PONDER_SECONDS.
    switch (ponder_answer(p, side, &r.reply, &r.known_text)) {
    case 0: r.found = true; return r;
    case 2: return r;
    default: break;
    }
    SearchTask guess;
    guess.position = p;
    guess.side = side;
    guess.limits.time_per_move = PONDER_SECONDS;
    guess.time_limits = TimeLimits{PONDER_SECONDS, PONDER_SECONDS, 0.0, PONDER_SECONDS};
    r.searched = true;
    r.search = search(guess);
    r.found = r.search.source != ResultSource::ILLEGAL && is_legal_move(p, side, r.search.best);
    if (r.found) r.reply = r.search.best;
    return r;
}

bool Engine::reply_to_ponder_on(const SearchTask &task, Move *reply) {
    if (task.predict) return task.predict(task.position, task.side, reply);
    const ReplyPrediction r = predict_reply(task.position, task.side);
    if (!r.known_text.empty()) log_to(log_, "Getting ponder pos: %s\n", r.known_text.c_str());
    if (r.found) *reply = r.reply;
    return r.found;
}

void Engine::run_task(SearchTask &task, const SearchCallbacks &callbacks) {
    Runner &r = *runner_;
    SearchOutcome outcome;
    if (callbacks.on_start) callbacks.on_start();
    if (task.ponder) {
        Move reply;
        // Stopped while predicting (a new game, the opponent's move): nothing
        // to ponder on any more.
        if (!reply_to_ponder_on(task, &reply) || r.stop.load()) {
            outcome.searched = false;
            if (callbacks.on_done) callbacks.on_done(outcome);
            return;
        }
        extend_game_history(task.history, task.position, reply, task.side);
        task.position = reply;
        task.side = opponent(task.side);
        if (callbacks.on_predicted) callbacks.on_predicted(reply);
    }
    task.stop = &r.stop;
    task.on_info = callbacks.on_info;
    const std::int64_t start = now_ms();
    outcome.result = search(task);
    outcome.seconds = static_cast<double>(now_ms() - start) / 1000.0;
    // Still true only when no ponder_hit came before the search ended.
    outcome.pondered = task.ponder && r.pondering.load();
    outcome.root = task.position;
    outcome.side = task.side;
    if (callbacks.on_done) callbacks.on_done(outcome);
}
