#include "search/engine.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "app/folders.h"
#include "app/languages.h"
#include "app/log.h"
#include "board/movegen.h"
#include "board/move_text.h"
#include "eval/program_weights.h"
#include "eval/weights.h"
#include "platform/sync_event.h"
#include "search/allscores.h"
#include "search/book_engine.h"
#include "search/driver.h"
#include "search/hash_table.h"
#include "search/parallel.h"
#include "egdb/egdb_driver.h"

namespace {

std::atomic<bool> engine_busy{false};
std::atomic<int> pending_hash_mb{64};
std::atomic<bool> hash_change_pending{true};
std::atomic<int> configured_threads{1};
std::vector<SearchNode> pending_history;
std::mutex history_mutex;

void copy_text(char *text, const std::string &s) {
    std::snprintf(text, 2000, "%s", s.c_str());
}

void apply_pending_settings() {
    if (hash_change_pending.exchange(false) || !hash_table().buffer) rebuild_hash_table(pending_hash_mb.load());
}

// Collects the quiet positions the captures of `side` lead to, following
// every chain of compulsory replies. Gives up (false) beyond two
// different results or a very long chain.
bool collect_capture_ends(const Position &p, int side, std::vector<SearchNode> &ends, int depth) {
    MoveList list;
    if (generate_captures(p, side, list) == 0) {
        for (const SearchNode &e : ends)
            if (e.position == p && e.side == side) return true;
        SearchNode n;
        n.position = p;
        n.side = side;
        ends.push_back(n);
        return ends.size() <= 1;
    }
    if (depth > 40) return false;
    for (int i = 0; i < list.count; ++i)
        if (!collect_capture_ends(list.moves[i], side ^ 1, ends, depth + 1)) return false;
    return true;
}

void prepare_root(const Position &p, int side) {
    SearchShared &s = search_shared();
    std::lock_guard<std::mutex> lock(history_mutex);
    s.game_history = pending_history;
    if (s.game_history.empty() || !(s.game_history.back().position == p) || s.game_history.back().side != side) {
        s.game_history.clear();
        SearchNode root;
        root.position = p;
        root.side = side;
        s.game_history.push_back(root);
    }
    for (std::size_t i = 0; i < s.game_history.size(); ++i)
        s.game_history[i].parent = i ? &s.game_history[i - 1] : nullptr;
}

void reset_search_counters() {
    SearchShared &s = search_shared();
    s.db_probes.store(0, std::memory_order_relaxed);
    for (ThreadRecord &t : s.thread) {
        t.nodes.clear();
        t.leaves.clear();
        t.leaf_ply_sum.clear();
    }
    for (KillerMove &k : s.thread[0].killers) k = KillerMove{};
}

int normal_driver(const Position &p, int side, char *text, int flags, Move *best, int *reliable) {
    SearchShared &s = search_shared();
    s.start_ms = now_ms();
    if (!(flags & GM_FAST)) {
        log_board(p);
        log_position(p, side);
    }
    advance_hash_age();
    clear_history();
    reset_search_counters();
    *reliable = 1;
    MoveList moves;
    generate_moves(p, side, moves);
    int score = 0;
    if (book_answer(p, side, moves, best, &score, text)) {
        log_printf("%s\n", text);
        return score;
    }
    if (auxiliary_database_move(p, side, best, &score, text)) return score;
    if (moves.count == 0) {
        copy_text(text, language_text(247));
        *best = p;
        return side == WHITE ? WIN_SCORE : -WIN_SCORE;
    }
    int max_depth = 60;
    if (is_forced_move(p, side)) {
        max_depth = 1;
        *reliable = 0;
    }
    s.threads = std::max(1, std::min(configured_threads.load(), created_threads()));
    if (database_status().load() == DB_STATUS_INITIALISING && s.threads > 1) --s.threads;
    wake_workers(s.threads);
    if (flags & GM_ALLSCORES) {
        const AllscoresResult r = allscores_iterate(s.game_history.back(), moves, text, max_depth, flags);
        park_workers();
        *best = moves.moves[r.best_index];
        *reliable = r.depth > 7 ? 1 : 0;
        if (s.stop) s.stop->store(0, std::memory_order_relaxed);
        return r.score;
    }
    const DriverResult r = iterate(s.game_history.back(), moves, text, max_depth);
    park_workers();
    *best = moves.moves[r.best_index];
    if (s.stop) s.stop->store(0, std::memory_order_relaxed);
    if (!(flags & GM_FAST)) log_printf("%s", r.log_line.c_str());
    return r.score;
}

}  // namespace

int flags_for_mode(int mode, double time_per_move) {
    switch (mode) {
    case ANALYSIS_MODE_VALUE: return GM_ANALYSIS;
    case ANALYSIS_ALLSCORES_MODE_VALUE: return GM_ANALYSIS | GM_ALLSCORES;
    case ANALYZE_GAME_ALLSCORES_MODE_VALUE:
    case ANALYZE_PDN_ALLSCORES_MODE_VALUE: return GM_ALLSCORES;
    case DXP_MODE_VALUE: return time_per_move < 0.5 ? GM_FAST : 0;
    default: return 0;
    }
}

void engine_set_hash_size(int megabytes) {
    pending_hash_mb.store(megabytes);
    hash_change_pending.store(true);
}

void engine_apply_settings() { apply_pending_settings(); }

void engine_set_threads(int threads) { configured_threads.store(threads < 1 ? 1 : threads); }
int engine_threads() { return configured_threads.load(); }

void set_repetition_history(const std::vector<SearchNode> &history) {
    std::lock_guard<std::mutex> lock(history_mutex);
    pending_history = history;
}


bool is_forced_move(const Position &p, int side) {
    MoveList list;
    const int n = generate_captures(p, side, list);
    if (n == 0) return false;
    if (n == 1) return true;
    std::vector<SearchNode> ends;
    for (int i = 0; i < n; ++i)
        if (!collect_capture_ends(list.moves[i], side ^ 1, ends, 1)) return false;
    return ends.size() == 1;
}

int getmove(const Position &p, int side, char *text, std::atomic<int> *stop, int flags, Move *best, int *reliable) {
    bool expected = false;
    while (!engine_busy.compare_exchange_weak(expected, true)) {
        expected = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    copy_text(text, language_text(248));
    std::atomic<int> own_stop{0};
    SearchShared &s = search_shared();
    s.stop = stop ? stop : &own_stop;
    if (!is_legal_position(p)) {
        copy_text(text, "Illegal position");
        *best = p;
        engine_busy.store(false);
        return 0;
    }
    apply_pending_settings();
    prepare_root(p, side);
    if (flags & GM_ANALYSIS) s.limits.double_step = 0;
    const int score = normal_driver(p, side, text, flags, best, reliable);
    s.stop = nullptr;
    engine_busy.store(false);
    return score;
}

int engine_init() {
    start_workers();
    if (std::FILE *f = std::fopen(app_folders().main_log_path.c_str(), "w")) std::fclose(f);
    if (load_program_weights() != 0) return 1;
    load_engine_book();
    return 0;
}

// ---------------------------------------------------------------- the search thread

std::string SearchRequest::text() const {
    std::lock_guard<std::mutex> lock(text_mutex_);
    return text_;
}

void SearchRequest::set_text(const char *t) {
    std::lock_guard<std::mutex> lock(text_mutex_);
    text_ = t;
}

SearchRequest &search_request() {
    static SearchRequest request;
    return request;
}

namespace {

struct SearchThread {
    std::thread thread;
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

void run_one_request(SearchRequest &r) {
    if (!r.pondering.load() && r.toolbar) r.toolbar(7);
    const int flags = flags_for_mode(r.mode, r.time_per_move);
    const std::int64_t start = now_ms();
    if (!r.pondering.load() && r.on_engine_start) r.on_engine_start();
    search_shared().limits = limits_for(r.time_per_move, flags & GM_ANALYSIS);
    search_shared().on_info = [&r](const char *line) { r.set_text(line); };
    char text[2000];
    r.score = getmove(r.position, r.side, text, &r.stop, flags, &r.best_move, &r.reliable);
    search_shared().on_info = nullptr;  // a later getmove elsewhere (ponder prediction) must not write here
    r.set_text(text);
    r.time_used = static_cast<double>(now_ms() - start) / 1000.0;
    if (!r.pondering.load() && r.on_engine_charge) r.on_engine_charge(r.time_used);
}

void search_thread_main() {
    SearchThread &st = search_thread();
    // The idle event starts set and is set again as soon as a search is
    // over, before the interface can see it finished and post the next one.
    for (;;) {
        st.request.wait();
        if (st.quit.load()) return;
        SearchRequest &r = search_request();
        run_one_request(r);
        // The interface may write the next request as soon as `finished` is
        // set: read what is still needed first.
        const bool idle_picture = !r.pondering.load() && r.toolbar;
        const std::function<void(int)> toolbar = idle_picture ? r.toolbar : nullptr;
        st.searching.store(false);
        st.idle.set();
        st.finished.store(true);
        if (toolbar) toolbar(8);
    }
}

}  // namespace

void start_search_thread() {
    SearchThread &st = search_thread();
    if (st.thread.joinable()) return;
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
}

void post_search_request() {
    SearchThread &st = search_thread();
    search_request().stop.store(0);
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

int ponder_move(const Position &p, int side, Move *predicted) {
    MoveList moves;
    if (generate_moves(p, side, moves) == 0) return 1;
    if (moves.count == 1) {
        *predicted = moves.moves[0];
        return 0;
    }
    int score = 0;
    char text[2000];
    if (book_answer(p, side, moves, predicted, &score, text)) {
        log_printf("Getting ponder pos: %s\n", text);
        return 0;
    }
    SearchLimits &limits = search_shared().limits;
    limits.time_per_move = 0.02;
    limits.soft = 0.02;
    limits.double_step = 0;
    limits.hard = 0.02;
    if (auxiliary_database_move(p, side, predicted, &score, text)) {
        log_printf("Getting ponder pos: %s\n", text);
        return 0;
    }
    HashEntry e;
    if (probe_hash(hash_key(p, side), e) && entry_depth(e.data) >= 64 && entry_move(e.data) < moves.count) {
        *predicted = moves.moves[entry_move(e.data)];
        return 0;
    }
    std::atomic<int> stop{0};
    Move best;
    int reliable = 0;
    getmove(p, side, text, &stop, 0, &best, &reliable);
    for (int i = 0; i < moves.count; ++i) {
        if (moves.moves[i] == best) {
            *predicted = best;
            return 0;
        }
    }
    return 1;
}
