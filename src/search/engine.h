#pragma once
// The engine: one object holding the transposition table, the search threads
// with their split points, the weights in use, the opening book, the
// endgame databases and a thread of its own that runs the searches started
// with `go`. Several engines may live in one process, each searching on its
// own threads; an engine may be destroyed while it searches.

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "board/move_list.h"
#include "book/book.h"
#include "book/book_random.h"
#include "eval/network.h"
#include "eval/weights.h"
#include "platform/log_sink.h"
#include "search/engine_interface.h"
#include "search/search_info.h"
#include "search/search_limits.h"
#include "search/search_result.h"
#include "search/search_task.h"

// The time per move of the short search that predicts the reply to ponder on.
inline constexpr double PONDER_SECONDS = 0.02;

// The opponent's reply to ponder on, as the engine predicts it.
struct ReplyPrediction {
    bool found = false;  // false: the side to move has no move
    Move reply;
    std::string known_text;  // the book's or the distance database's line when one of them knew the reply
    bool searched = false;   // the reply comes from a short search of PONDER_SECONDS, whose result is `search`
    SearchResult search;
};

struct EngineConfig {
    int hash_mb = 64;
    int threads = 1;          // in use per search, at most the threads created
    int created_threads = 0;  // threads created with the engine; 0: the logical processors (at most 16)
    int book_mode = 3;        // 0 off, 1 all kinds of moves, 2 good moves, 3 best moves
    std::shared_ptr<const EvalWeights> weights;  // required before the first search
    // Evaluates with this network instead of the pattern weights; null (the
    // default): the pattern evaluation. The weights are still required.
    std::shared_ptr<const Network> network;
    LogSink log;              // the main log; may be empty
    // Creates the engine's own search thread (std::thread when empty); a
    // factory that throws std::system_error stands for a system out of threads.
    std::function<std::thread(std::function<void()>)> make_thread;
};

// An engine for one job of a tool: one search thread, no book, its own
// table of `hash_mb`, the weights shared with other jobs.
inline EngineConfig single_thread_config(std::shared_ptr<const EvalWeights> weights, int hash_mb) {
    EngineConfig config;
    config.hash_mb = hash_mb;
    config.threads = 1;
    config.created_threads = 1;
    config.book_mode = 0;
    config.weights = std::move(weights);
    return config;
}

struct SearchContext;
struct EngineDatabases;  // search/engine_databases.h

class Engine final : public EngineInterface {
public:
    explicit Engine(EngineConfig config);
    // Stops a running search and waits for the engine's threads to end.
    ~Engine() override;
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // Starts `task` on the engine's own thread and returns at once; a search
    // still running is first waited for. The callbacks run on the engine's
    // thread. False when the engine has no search thread (it could not be
    // created): nothing is called back.
    bool go(SearchTask task, SearchCallbacks callbacks) override;
    // Asks the running search to end soon; its result is still called back.
    void stop() override;
    // The predicted reply of the running ponder search was played: the
    // search is the engine's real search from now on.
    void ponder_hit() override;
    // Waits until the last search started with go has been called back.
    void wait() override;
    // A search started with go has not been called back yet.
    bool searching() const override;
    // Whether the engine's own search thread runs.
    bool can_search() const;

    // Chooses a move on the calling thread: book, distance database, no
    // move, or a search. Calls from several threads wait for each other.
    SearchResult search(const SearchTask &task);

    // The opponent's predicted reply to ponder on when it is known without
    // a search: 0 with the move in `predicted` (a single reply, the book's
    // move with its line in `book_text`, the distance database's move with
    // its text in `book_text`, or the move of a table entry of at least 8
    // plies), 1 when a short search must decide; 2 when there is no move at
    // all. The database answer takes at most PONDER_SECONDS.
    int ponder_answer(const Position &p, Colour side, Move *predicted, std::string *book_text);
    // The reply to ponder on: ponder_answer's, else the move of a short search.
    ReplyPrediction predict_reply(const Position &p, Colour side);

    // Settings applied at the next search (the table is built anew when its
    // size changes).
    void set_hash_size(int megabytes);
    void set_threads(int threads);
    void set_book_mode(int mode);
    void set_weights(std::shared_ptr<const EvalWeights> weights);
    // The network to evaluate with from the next search on; null: the pattern evaluation.
    void set_network(std::shared_ptr<const Network> network);
    // Whether the engine evaluates with a network (call it between searches).
    bool has_network() const { return network_ != nullptr; }
    // Applies the pending settings now instead of at the next search
    // (waits for a running search to end).
    void apply_settings();
    int threads() const { return threads_.load(); }
    int created_threads() const;
    int book_mode() const { return book_mode_.load(); }

    // The opening book: a missing or outdated book is no failure. The
    // reader's lines go to the engine's log.
    BookLoad load_book(const std::string &path);
    void unload_book();
    // Starts the book's random choices anew from `seed` (a loaded book seeds
    // them from the clock).
    void seed_book(std::uint32_t seed);
    bool book_loaded() const { return book_loaded_.load(); }
    // The book's answer for the root, false when it has none (mode off, no
    // book, or not in the book).
    bool book_answer(const Position &p, Colour side, const MoveList &moves, Move *best, int *score, std::string *text);

    // The endgame databases: attached and detached between searches (both
    // wait for a running search). Detaching hands the handles back for
    // closing; the engine then reads none.
    void attach_databases(const EngineDatabases &d);
    EngineDatabases detach_databases();
    // The descriptors in use (handles owned by whoever attached them).
    EngineDatabases databases() const;
    // The win/loss/draw database's start-up state (DB_STATUS_*), written by
    // whoever opens it; while it initialises the engine searches with one
    // thread fewer.
    void set_database_status(int status);
    int database_status() const;

    // Empties the table in place (benchmarks start each position from it).
    void clear_table();
    // Empties the table (waits for a running search to end first).
    void new_game() override;
    // Nodes of the last search, over all threads.
    std::uint64_t nodes() const;

    // Split points opened by the parallel search since the engine started.
    std::uint64_t splits_opened() const;

private:
    struct Runner;
    friend SearchContext &engine_context(Engine &engine);
    void run(Runner &r);
    void run_task(SearchTask &task, const SearchCallbacks &callbacks);
    bool reply_to_ponder_on(const SearchTask &task, Move *reply);
    SearchResult search_with(const SearchTask &task, const TimeLimits &limits);
    void apply_pending_settings();
    SearchResult choose(const SearchTask &task, const MoveList &moves);
    void prepare_root(const SearchTask &task);

    std::unique_ptr<SearchContext> context_;
    LogSink log_;
    std::shared_ptr<const EvalWeights> weights_;
    std::shared_ptr<const Network> network_;
    std::atomic<bool> busy_{false};
    std::atomic<int> pending_hash_mb_;
    std::atomic<bool> hash_change_pending_{true};
    std::atomic<int> threads_;
    std::atomic<int> book_mode_;
    mutable std::mutex db_mutex_;  // the descriptors, against readers outside the searches
    std::mutex book_mutex_;  // the probe writes the book's scratch records
    OpeningBook book_;
    BookRandom book_random_;
    std::atomic<bool> book_loaded_{false};
    std::unique_ptr<Runner> runner_;  // last: its thread ends before the rest goes
};

// Whether the root's captures all lead to one position once every chain of
// compulsory replies is followed (or there is exactly one capture).
bool is_forced_move(const Position &p, Colour side);

// "weights.bin" / "Tarnwick.odb" in the working folder when there, else the
// copies next to the running executable.
std::string program_book_path();
