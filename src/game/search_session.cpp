/*
 * Carries one search at a time between the controller's thread and an engine's thread. A post
 * stores the question, resets the flags and gives the engine a set of sinks. Those fill in the
 * text, score and prediction while it searches, and the last one publishes the answer and wakes
 * whoever waits for the end. The mutex guards text and prediction; the score and the flags beside
 * it are atomics.
 */
#include "game/search_session.h"

#include <chrono>

#include "platform/monotonic_clock.h"

std::string SearchSession::text() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
}

void SearchSession::set_text(const std::string &t) {
    std::lock_guard<std::mutex> lock(mutex_);
    text_ = t;
}

bool SearchSession::predicted(Position *position) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!predicted_) return false;
    *position = predicted_position_;
    return true;
}

bool SearchSession::running_score(int *score) const {
    if (!has_score_.load()) return false;
    *score = score_.load();
    return true;
}

void SearchSession::set_predicted(const Position *p) {
    std::lock_guard<std::mutex> lock(mutex_);
    predicted_ = p != nullptr;
    if (p) predicted_position_ = *p;
}

// On the engine's thread, last of a search: the idle picture goes first,
// since once the interface sees the search over it may post the next one or
// tear down what the picture is posted to.
void SearchSession::done(const EngineAnswer &a) {
    answered_ms_.store(now_ms());
    // The question keeps its ponder flag after a ponder hit, so a search that began as a ponder
    // search gets neither the charge nor the idle picture here.
    const bool own = !question_.ponder;
    if (own && on_engine_charge) on_engine_charge(static_cast<double>(now_ms() - started_ms_) / 1000.0);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        answer_ = a;
        if (a.searched) text_ = a.text;
    }
    if (own && toolbar) toolbar(8);
    {
        // The flag changes under the mutex so that a waiter in wait_idle cannot test it, miss the
        // notification and then sleep on until its time-out.
        std::lock_guard<std::mutex> lock(mutex_);
        running_.store(false);
        finished_.store(true);
    }
    over_.notify_all();
}

void SearchSession::started() {
    if (toolbar) toolbar(7);
    started_ms_ = now_ms();
    if (on_engine_start) on_engine_start();
}

bool SearchSession::post(const EngineQuestion &q, EngineInterface *other) {
    Engine *builtin = other ? nullptr : engine_;
    EngineInterface *engine = other ? other : engine_;
    // Refused before anything is touched: the question, answer and flags of the last search stay
    // as they were.
    if (!engine || (builtin && !builtin->can_search())) return false;
    // The last search's callbacks are over once its engine is free.
    if (current_) current_->wait();
    current_ = engine;
    question_ = q;
    set_predicted(nullptr);
    finished_.store(false);
    running_.store(true);
    AnswerSinks sinks;
    sinks.on_line = [this](const std::string &line) { set_text(line); };
    has_score_.store(false);
    sinks.on_score = [this](int score) {
        // Score first, flag second: a reader that sees the flag set finds a score stored.
        score_.store(score);
        has_score_.store(true);
    };
    // A move is also the position it leads to, so the reply is stored directly as the predicted
    // position.
    sinks.on_predicted = [this](const Move &reply) { set_predicted(&reply); };
    sinks.on_answer = [this](const EngineAnswer &a) { done(a); };
    SearchCallbacks callbacks = callbacks_for(builtin, question_, std::move(sinks));
    if (!question_.ponder) {
        auto start = std::move(callbacks.on_start);
        callbacks.on_start = [this, start] {
            // The clock runs from here: a database opened before the search
            // counts as the engine's time.
            started();
            if (start) start();
        };
    }
    if (engine->go(task_for(builtin, question_), std::move(callbacks))) return true;
    running_.store(false);
    return false;
}

void SearchSession::stop() {
    if (current_) current_->stop();
}

void SearchSession::ponder_hit() {
    if (current_) current_->ponder_hit();
}

bool SearchSession::wait_idle(int milliseconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate makes this return true at once when nothing runs, and ignores spurious
    // wake-ups.
    return over_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return !running_.load(); });
}

void SearchSession::wait_engine() {
    if (current_) current_->wait();
    if (engine_) engine_->wait();
}

void SearchSession::forget(EngineInterface *engine) {
    if (!engine || current_ != engine) return;
    engine->wait();
    current_ = engine_;
}
