#pragma once
// The controller's searches: it hands a question to its engine, which
// searches on its own thread, and learns the information line, the
// prediction of a ponder search and the answer from the engine's callbacks.
// The interface thread itself never searches; it polls `finished`.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "game/engine_answer.h"
#include "search/engine_interface.h"

class SearchSession {
public:
    SearchSession() = default;
    SearchSession(const SearchSession &) = delete;
    SearchSession &operator=(const SearchSession &) = delete;

    // The built-in engine; the searches go to it unless another is named.
    void attach(Engine *engine) {
        engine_ = engine;
        current_ = engine;
    }
    Engine *engine() const { return engine_; }

    // Called on the engine's thread around a search that did not start as
    // a ponder search: the search button's picture (7 searching, 8 idle),
    // and the game clock's stamp and charge.
    std::function<void(int image)> toolbar;
    std::function<void()> on_engine_start;
    std::function<void(double seconds)> on_engine_charge;

    // Hands `q` to `other`, an engine of another program, or to the built-in
    // engine when it is null; false when that engine cannot search (none
    // attached, no search thread, or it failed before). The engine of the
    // last search is waited for first.
    bool post(const EngineQuestion &q, EngineInterface *other = nullptr);
    // The engine of the last post is one of another program.
    bool external() const { return current_ && current_ != engine_; }
    // These go to the engine of the last post.
    void stop();
    // The running ponder search's reply was played.
    void ponder_hit();
    // Waits for the search to be over; false after the time-out.
    bool wait_idle(int milliseconds);
    // Waits for the engine of the last post and the built-in engine without
    // a time-out: no callback follows.
    void wait_engine();
    // `engine`, an engine of another program, is about to go: waits for it,
    // and later calls go to the built-in engine when it had the last post.
    void forget(EngineInterface *engine);

    // When the last search's answer arrived (now_ms); 0 before the first.
    std::int64_t answered_ms() const { return answered_ms_.load(); }
    bool running() const { return running_.load(); }   // a search was posted and is not over
    bool finished() const { return finished_.load(); }  // a search is over and not yet looked at
    void clear_finished() { finished_.store(false); }

    // The question of the last post.
    const EngineQuestion &question() const { return question_; }
    // The information line: the running search's latest, then the answer's.
    std::string text() const;
    // The latest iteration's score of the running search; false before
    // the first.
    bool running_score(int *score) const;
    // The predicted position once the engine has it; false before, and
    // when there was no reply to predict.
    bool predicted(Position *position) const;
    // The answer of the last search once it is over; the controller's thread
    // may change it (tests stand in for the engine that way).
    EngineAnswer &answer() { return answer_; }
    const EngineAnswer &answer() const { return answer_; }

private:
    void set_text(const std::string &t);
    void set_predicted(const Position *p);
    void done(const EngineAnswer &a);
    void started();

    Engine *engine_ = nullptr;
    EngineInterface *current_ = nullptr;  // the engine of the last post
    EngineQuestion question_;
    EngineAnswer answer_;
    mutable std::mutex mutex_;  // the text and the prediction, written on the engine's thread
    std::condition_variable over_;
    std::string text_;
    bool predicted_ = false;
    Position predicted_position_;
    std::int64_t started_ms_ = 0;  // on the engine's thread: when the search that is no ponder search began
    std::atomic<bool> running_{false};
    std::atomic<std::int64_t> answered_ms_{0};
    std::atomic<bool> has_score_{false};
    std::atomic<int> score_{0};
    std::atomic<bool> finished_{false};
};
