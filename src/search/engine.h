#pragma once
// The engine: one object holding the transposition table, the search threads
// with their split points, the weights in use, the opening book and the
// database descriptor. Several engines may live in one process; each is
// driven by one caller thread at a time.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "board/move_list.h"
#include "book/book.h"
#include "book/book_random.h"
#include "eval/weights.h"
#include "platform/log_sink.h"
#include "search/search_info.h"
#include "search/search_limits.h"
#include "search/search_result.h"
#include "search/search_state.h"

struct SearchContext;

// The time per move of the short search that predicts the reply to ponder on.
inline constexpr double PONDER_SECONDS = 0.02;

struct EngineConfig {
    int hash_mb = 64;
    int threads = 1;          // in use per search, at most the threads created
    int created_threads = 0;  // threads created with the engine; 0: the logical processors (at most 16)
    int book_mode = 3;        // 0 off, 1 all kinds of moves, 2 good moves, 3 best moves
    std::shared_ptr<const EvalWeights> weights;  // required before the first search
    LogSink log;              // the main log; may be empty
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

// One search asked of the engine.
struct SearchTask {
    Position position;
    Colour side = WHITE;
    // The game's positions up to and including the root, oldest first, for
    // repetitions; empty means the root alone.
    std::vector<SearchNode> history;
    SearchLimits limits;
    std::atomic<int> *stop = nullptr;  // polled; cleared when the search ends
    InfoSink on_info;                  // every report of the running search
};

class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // Chooses a move: book, distance database, no move, or a search. Calls
    // from several threads wait for each other.
    SearchResult search(const SearchTask &task);
    // The same with time limits of the caller's own instead of those that
    // follow from the time per move.
    SearchResult search(const SearchTask &task, const TimeLimits &limits);

    // The opponent's predicted reply to ponder on when it is known without
    // a search: 0 with the move in `predicted` (a single reply, the book's
    // move with its line in `book_text`, the distance database's move with
    // its text in `book_text`, or the move of a table entry of at least 8
    // plies), 1 when a short search must decide; 2 when there is no move at
    // all. The database answer takes at most PONDER_SECONDS.
    int ponder_answer(const Position &p, Colour side, Move *predicted, std::string *book_text);

    // Settings applied at the next search (the table is built anew when its
    // size changes).
    void set_hash_size(int megabytes);
    void set_threads(int threads);
    void set_book_mode(int mode);
    void set_weights(std::shared_ptr<const EvalWeights> weights);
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
    bool book_answer(const Position &p, int side, const MoveList &moves, Move *best, int *score, std::string *text);

    // What the search threads share, for the database start-up and for tests.
    SearchContext &context() { return *context_; }
    const SearchContext &context() const { return *context_; }
    // Empties the table in place (benchmarks start each position from it).
    void clear_table();
    // Nodes of the last search, over all threads.
    std::uint64_t nodes() const;

private:
    void apply_pending_settings();
    SearchResult choose(const SearchTask &task, const MoveList &moves);
    void prepare_root(const SearchTask &task);

    std::unique_ptr<SearchContext> context_;
    LogSink log_;
    std::shared_ptr<const EvalWeights> weights_;
    std::atomic<bool> busy_{false};
    std::atomic<int> pending_hash_mb_;
    std::atomic<bool> hash_change_pending_{true};
    std::atomic<int> threads_;
    std::atomic<int> book_mode_;
    std::mutex book_mutex_;  // the probe writes the book's scratch records
    OpeningBook book_;
    BookRandom book_random_;
    std::atomic<bool> book_loaded_{false};
};

// Whether the root's captures all lead to one position once every chain of
// compulsory replies is followed (or there is exactly one capture).
bool is_forced_move(const Position &p, int side);

// "weights.bin" / "Tarnwick.odb" in the working folder when there, else the
// copies next to the running executable.
std::string program_book_path();
