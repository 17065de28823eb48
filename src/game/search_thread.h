#pragma once
// The search thread: it waits for a filled request, runs the engine on it
// (first predicting the opponent's reply when the request is a ponder
// search) and raises a finished word that the interface polls. The
// interface thread itself never searches.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "board/position.h"
#include "search/engine.h"

struct SearchRequest {
    double time_per_move = 1.0;
    double time_used = 0;
    Position position;
    int side = WHITE;
    std::vector<SearchNode> history;  // the game up to `position`, for repetitions
    Move best_move;
    int reliable = 0;
    int score = 0;
    std::function<void(int image)> toolbar;  // 7 searching, 8 idle
    std::atomic<int> stop{0};
    int mode = 0;
    std::atomic<int> pondering{0};  // cleared by the interface on a ponder hit
    // A ponder request: `position` is the engine's position after its move
    // with the opponent (`side`) to move. The search thread predicts the
    // reply with `predict`, then ponders on the position after it.
    bool predict_first = false;
    std::function<int(const Position &, int, Move *)> predict;
    // Called on the search thread around a search that is no ponder search,
    // for the game clock.
    std::function<void()> on_engine_start;
    std::function<void(double seconds)> on_engine_charge;

    std::string text() const;
    void set_text(const std::string &t);
    // The predicted position once the search thread has it; false before,
    // and when there was no reply to predict.
    bool predicted(Position *position) const;
    // A ponder request whose prediction found nothing, or that was stopped
    // while predicting: no search was run.
    bool prediction_failed() const { return prediction_failed_.load(); }

private:
    friend void run_search_request(Engine &engine, SearchRequest &r);
    friend void post_search_request();
    void set_predicted(const Position *position);
    mutable std::mutex mutex_;  // the text and the prediction, read by the interface while searching
    std::string text_;
    bool predicted_ = false;
    std::atomic<bool> prediction_failed_{false};
    Position predicted_position_;
};

SearchRequest &search_request();

// Runs one request on the calling thread (the search thread's body).
void run_search_request(Engine &engine, SearchRequest &r);

// The search thread: created once for an engine; it waits for requests.
void start_search_thread(Engine &engine);
void stop_search_thread();
// Hands the filled request to the search thread.
void post_search_request();
bool search_running();   // the `searching` word
bool search_finished();  // the `search_finished` word
void clear_search_finished();
// Waits for the search thread to be idle; false after the time-out.
bool wait_search_idle(int milliseconds);
