#include "game/search_thread.h"

#include <thread>

#include "game/getmove.h"
#include "game/repetition_history.h"
#include "platform/sync_event.h"

std::string SearchRequest::text() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
}

void SearchRequest::set_text(const std::string &t) {
    std::lock_guard<std::mutex> lock(mutex_);
    text_ = t;
}

bool SearchRequest::predicted(Position *position) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!predicted_) return false;
    *position = predicted_position_;
    return true;
}

void SearchRequest::set_predicted(const Position *position) {
    std::lock_guard<std::mutex> lock(mutex_);
    predicted_ = position != nullptr;
    if (position) predicted_position_ = *position;
}

SearchRequest &search_request() {
    static SearchRequest request;
    return request;
}

namespace {

// Turns a ponder request into the search of the position after the
// predicted reply; false when there is nothing to ponder on.
bool predict_reply(Engine &engine, SearchRequest &r) {
    Move predicted;
    const int found = r.predict ? r.predict(r.position, r.side, &predicted)
                                : ponder_move(engine, r.position, r.side, &predicted);
    if (found != 0) return false;
    extend_repetition_history(r.history, predicted, r.side ^ 1);
    r.position = predicted;
    r.side ^= 1;
    return true;
}

}  // namespace

void run_search_request(Engine &engine, SearchRequest &r) {
    r.prediction_failed_.store(false);
    if (r.predict_first) {
        if (!predict_reply(engine, r)) {
            r.prediction_failed_.store(true);
            return;
        }
        r.set_predicted(&r.position);
        // Stopped while predicting (a new game, the opponent's move): nothing
        // to ponder on any more.
        if (r.stop.load()) {
            r.prediction_failed_.store(true);
            return;
        }
    }
    if (!r.pondering.load() && r.toolbar) r.toolbar(7);
    const int flags = flags_for_mode(r.mode, r.time_per_move);
    const std::int64_t start = now_ms();
    if (!r.pondering.load() && r.on_engine_start) r.on_engine_start();
    GetmoveOptions options;
    options.time_per_move = r.time_per_move;
    options.history = r.history;
    options.on_line = [&r](const std::string &line) { r.set_text(line); };
    char text[2000];
    r.score = getmove(engine, r.position, r.side, text, &r.stop, flags, &r.best_move, &r.reliable, options);
    r.set_text(text);
    r.time_used = static_cast<double>(now_ms() - start) / 1000.0;
    if (!r.pondering.load() && r.on_engine_charge) r.on_engine_charge(r.time_used);
}

namespace {

struct SearchThread {
    std::thread thread;
    Engine *engine = nullptr;
    SyncEvent request{false};
    SyncEvent idle{true, true};
    std::atomic<bool> searching{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> quit{false};
};

// Lives until the process ends (never destroyed), like the thread itself.
SearchThread &search_thread() {
    static SearchThread *st = new SearchThread;
    return *st;
}

void search_thread_main() {
    SearchThread &st = search_thread();
    // The idle event starts set and is set again as soon as a search is
    // over, before the interface can see it finished and post the next one.
    for (;;) {
        st.request.wait();
        if (st.quit.load()) return;
        SearchRequest &r = search_request();
        run_search_request(*st.engine, r);
        // The idle picture goes first: once the interface sees the search
        // idle it may write the next request or tear down what the picture
        // is posted to.
        if (!r.pondering.load() && r.toolbar && !r.prediction_failed()) r.toolbar(8);
        st.searching.store(false);
        st.idle.set();
        st.finished.store(true);
    }
}

}  // namespace

void start_search_thread(Engine &engine) {
    SearchThread &st = search_thread();
    if (st.thread.joinable()) return;
    st.engine = &engine;
    st.quit.store(false);
    st.thread = std::thread(search_thread_main);
}

void stop_search_thread() {
    SearchThread &st = search_thread();
    if (!st.thread.joinable()) return;
    search_request().stop.store(1);
    st.idle.wait();
    st.quit.store(true);
    st.request.set();
    st.thread.join();
    st.engine = nullptr;
}

void post_search_request() {
    SearchThread &st = search_thread();
    search_request().stop.store(0);
    search_request().set_predicted(nullptr);
    st.finished.store(false);
    st.searching.store(true);
    st.idle.reset();
    st.request.set();
}

bool search_running() { return search_thread().searching.load(); }
bool search_finished() { return search_thread().finished.load(); }
void clear_search_finished() { search_thread().finished.store(false); }

bool wait_search_idle(int milliseconds) {
    return search_thread().idle.wait_for(std::chrono::milliseconds(milliseconds));
}
