#pragma once
// Parallel search by split points: a thread at a suitable interior node
// offers the node's remaining moves to one idle thread, and both take moves
// from the node's shared list until it is exhausted or a cutoff occurs.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "board/move_list.h"
#include "platform/sync_event.h"
#include "search/search_state.h"

struct SearchContext;

inline constexpr int MAX_SPLITS_PER_THREAD = 32;
inline constexpr int THREADS_PER_SPLIT = 2;

// A lock taken by spinning: test, then exchange.
class SpinLock {
public:
    void lock() {
        for (;;) {
            while (word_.load(std::memory_order_relaxed)) {
            }
            if (!word_.exchange(1, std::memory_order_acquire)) return;
        }
    }
    void unlock() { word_.store(0, std::memory_order_release); }

private:
    std::atomic<int> word_{0};
};

struct SplitPoint {
    SplitPoint *parent = nullptr;
    const SearchNode *node = nullptr;
    const MoveList *moves = nullptr;
    const int *order = nullptr;
    std::atomic<int> next_move{0};
    int move_count = 0;
    Ply ply{};
    Depth depth{};
    bool prune = false;
    bool capture_node = false;
    bool protected_node = false;
    std::atomic<int> alpha{0};
    int beta = 0;
    std::atomic<int> best{0};
    std::atomic<int> best_move{0};
    int owner = 0;
    std::atomic<std::uint8_t> joined[MAX_THREADS];
    SpinLock lock;
    std::atomic<int> workers{0};
    std::atomic<std::uint8_t> stop{0};
};

// The state of a node at the moment it offers its remaining moves.
struct SplitRequest {
    const SearchNode *node;
    const MoveList *moves;
    const int *order;  // the node's move order
    int next_move;     // position in `order` of the next move to search
    Ply ply;
    Depth depth;
    bool prune, capture_node, protected_node;
    int alpha, beta;
    int best, best_move;  // in and out
};

// One engine's worker threads and their split points.
struct WorkerPool {
    SplitPoint split_points[MAX_THREADS][MAX_SPLITS_PER_THREAD];
    SpinLock split_lock;
    std::atomic<int> threads_in_use{1};
    std::atomic<std::uint64_t> splits_opened{0};
    std::atomic<bool> quit{false};
    int thread_count = 1;
    std::unique_ptr<SyncEvent> events[MAX_THREADS];
    std::vector<std::thread> threads;
};

// Creates the worker threads once: as many as the machine's logical
// processors (or `count` when given), at most 16, thread 0 being the search
// thread itself.
void start_workers(SearchContext &c, int count = 0);
// Ends and joins the worker threads (they must be parked).
void stop_workers(SearchContext &c);
int created_threads(const SearchContext &c);

// Start and end of a search with `threads` threads in use.
void wake_workers(SearchContext &c, int threads);
void park_workers(SearchContext &c);
// Whether every worker is parked (for tests and shut-down).
bool all_workers_parked(SearchContext &c);

// Whether `thread` must abandon its work.
bool cancelled(SearchContext &c, int thread);

// Whether a node may offer its moves: several threads, depth, moves left.
bool split_allowed(int threads, Depth depth, int moves_left);

// Opens a split point for the node and searches its remaining moves with
// another thread. Returns false (and does nothing) when no split happened.
bool offer_split(SearchContext &c, SplitRequest &request, int thread);

// One thread's share of the moves at a split point, and the recording of a
// result there (a cutoff cancels the other threads).
void search_split_point(SearchContext &c, SplitPoint &sp, int thread);
void record_split_result(SearchContext &c, SplitPoint &sp, int thread, int score, int move_index);
