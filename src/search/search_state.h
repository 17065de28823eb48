#pragma once
// State the search routines share: the node records, the per-thread
// records, the history table and the words every search thread reads.

#include <atomic>
#include <cstdint>
#include <vector>

#include "board/move_list.h"
#include "platform/monotonic_clock.h"
#include "search/depth.h"
#include "search/score.h"
#include "search/search_limits.h"

inline constexpr int KILLER_PLIES = 72;

// One position on the search path, or of the game history.
struct SearchNode {
    Position position;
    Colour side = WHITE;
    int reversible = 0;  // consecutive king moves without capture that led here
    const SearchNode *parent = nullptr;
};

// What every search routine may assume of the node it is given at `ply`.
inline bool is_searchable(const SearchNode &n, Ply ply) {
    return (n.side == BLACK || n.side == WHITE) && n.reversible >= 0 && ply >= Ply{0} && ply < MAX_PLY;
}

// The child of `parent` reached by `move`; `captures` tells whether the
// parent's moves were captures.
inline SearchNode make_child(const SearchNode &parent, const Move &move, bool captures) {
    SearchNode child;
    child.position = move;
    child.side = opponent(parent.side);
    const Bitboard men_before = colour_set(parent.position, parent.side) & ~parent.position.kings;
    const Bitboard men_after = colour_set(move, parent.side) & ~move.kings;
    child.reversible = (captures || men_before != men_after) ? 0 : parent.reversible + 1;
    child.parent = &parent;
    return child;
}

struct KillerMove {
    std::uint8_t from = 0, to = 0;
};

// A counter written by one thread and read by others.
struct Counter {
    std::atomic<std::uint64_t> value{0};
    void add(std::uint64_t n) { value.store(value.load(std::memory_order_relaxed) + n, std::memory_order_relaxed); }
    std::uint64_t get() const { return value.load(std::memory_order_relaxed); }
    void clear() { value.store(0, std::memory_order_relaxed); }
};

struct SplitPoint;

// Each record starts on a cache line of its own, and its parallel-search
// flags (read by other threads) on another, so that a thread counting nodes
// does not slow the others down.
struct alignas(64) ThreadRecord {
    Counter nodes;
    Counter leaves;
    Counter leaf_ply_sum;
    KillerMove killers[KILLER_PLIES];
    std::uint64_t next_clock_check = 0;  // thread 0: node count at which the clock is read next
    // Parallel search.
    alignas(64) std::atomic<SplitPoint *> current_split{nullptr};
    std::atomic<int> splits_open{0};
    std::atomic<std::uint8_t> cancelled{0};
    std::atomic<std::uint8_t> idle{1};
    std::atomic<std::uint8_t> work_assigned{0};
    std::atomic<std::uint8_t> sleeping{0};
};

// Words shared by all search threads of one engine for one search.
struct SearchShared {
    std::atomic<int> *stop = nullptr;      // the caller's stop word
    std::atomic<int> iteration_depth{0};   // whole plies
    std::atomic<int> selective_depth{0};   // the farthest ply from the root reached
    std::atomic<std::uint64_t> db_probes{0};
    TimeLimits limits;
    std::int64_t start_ms = 0;
    int probe_depth_limit = -5;            // plies below which database probes are conditional
    int threads = 1;
    std::atomic<std::int16_t> history[54][54];
    ThreadRecord thread[MAX_THREADS];
    // The game up to the root position (its last entry); the root node's
    // parent chain runs through it so that repetitions of game positions count.
    std::vector<SearchNode> game_history;
    // Fixed depth for analysis and benchmarks; 0: none.
    int depth_limit = 0;
    // Node budget (benchmarks that must not depend on the machine's speed); 0: none.
    std::uint64_t node_limit = 0;
};

// Nodes between two readings of the clock by thread 0.
inline constexpr std::uint64_t CLOCK_CHECK_NODES = 2000;

// The probe depth limit L in plies: at a depth of L plies or less a database probe
// of an unprotected node only looks in the cache. It follows from the
// pieces on the board at the root and the largest piece count of the
// loaded database (0: none).
int probe_depth_limit(int root_pieces, int database_pieces);

// Seconds since the search started; never 0.
double elapsed_seconds(const SearchShared &s);

inline bool stop_requested(const SearchShared &s) {
    return s.stop && s.stop->load(std::memory_order_relaxed) != 0 &&
           s.iteration_depth.load(std::memory_order_relaxed) >= 5;
}

void clear_history(SearchShared &s);
void history_good(SearchShared &s, int from_bit, int to_bit, Depth depth);
void history_bad(SearchShared &s, int from_bit, int to_bit, Depth depth);
// Node counters summed over the threads in use.
std::uint64_t total_nodes(const SearchShared &s);

// From-bit and to-bit of a move of `side` from `before`.
struct MoveBits {
    int from, to;
};
inline MoveBits move_bits(const Position &before, const Move &m, Colour side) {
    const Bitboard b = colour_set(before, side), a = colour_set(m, side);
    return {lowest_bit(b & ~a), lowest_bit(a & ~b)};
}
bool is_promotion(const Position &before, const Move &m, Colour side);
