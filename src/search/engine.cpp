/*
 * Chooses a move for a root position by trying the opening book, the distance database and the
 * no-move case before it searches. One atomic busy flag keeps searches apart from each other and
 * from changes of weights, network, table or databases, while the book has a mutex of its own. A
 * search first sets up the shared limits, game history and counters, then wakes the workers,
 * deepens, and parks them again. Thread count, book mode and hash size are merely stored when set
 * and are read later. The engine's own thread has to end before the workers are stopped.
 */
#include "search/engine.h"

#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>

#include "board/movegen.h"
#include "book/book_format.h"
#include "book/book_probe.h"
#include "egdb/auxiliary_text.h"
#include "egdb/resolve_wld.h"
#include "platform/program_file.h"
#include "search/allscores.h"
#include "search/driver.h"
#include "search/engine_databases.h"
#include "search/engine_internals.h"
#include "search/engine_runner.h"
#include "search/search_context.h"

namespace {

// Collects the quiet positions the captures of `side` lead to, following
// every chain of compulsory replies. Gives up (false) beyond two
// different results or a very long chain.
bool collect_capture_ends(const Position &p, int side, std::vector<SearchNode> &ends, int depth) {
    MoveList list;
    // No capture means the chain has gone quiet. A position already collected is fine; a second
    // different one makes the size 2 and returns false, which ends the whole walk through the
    // recursive calls.
    if (generate_captures(p, side, list) == 0) {
        for (const SearchNode &e : ends)
            if (e.position == p && e.side == side) return true;
        SearchNode n;
        n.position = p;
        n.side = static_cast<Colour>(side);
        ends.push_back(n);
        return ends.size() <= 1;
    }
    // Bounds the recursion; is_forced_move starts at depth 1 after the root capture.
    if (depth > 40) return false;
    for (int i = 0; i < list.count; ++i)
        if (!collect_capture_ends(list.moves[i], side ^ 1, ends, depth + 1)) return false;
    return true;
}

void reset_search_counters(SearchShared &s) {
    s.db_probes.store(0, std::memory_order_relaxed);
    for (ThreadRecord &t : s.thread) {
        t.nodes.clear();
        t.leaves.clear();
        t.leaf_ply_sum.clear();
    }
    for (KillerMove &k : s.thread[0].killers) k = KillerMove{};
    // Node counts restart from zero, so the node threshold for the next clock check has to go back
    // to its first value too.
    s.thread[0].next_clock_check = CLOCK_CHECK_NODES;
}

// Waits for the engine to be free, then holds it until destroyed.
class BusyHold {
public:
    // Not recursive: a thread that already holds the flag would wait here forever. Code running
    // under a hold must therefore call the inner functions, such as apply_pending_settings, and
    // not the public ones that take the hold themselves.
    explicit BusyHold(std::atomic<bool> &busy) : busy_(busy) {
        bool expected = false;
        while (!busy_.compare_exchange_weak(expected, true)) {
            // A failed exchange writes the value it saw into `expected`. Left at true, the next
            // round would match a busy flag and let two holders in.
            expected = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ~BusyHold() { busy_.store(false); }
    BusyHold(const BusyHold &) = delete;
    BusyHold &operator=(const BusyHold &) = delete;

private:
    std::atomic<bool> &busy_;
};

// Clears the stop word and forgets it when a search is over.
class StopWord {
public:
    // A caller's word is not cleared at the start, so a stop requested before the search begins
    // still counts. Without a caller's word the search uses its own, which starts at 0.
    StopWord(SearchShared &s, std::atomic<int> *caller) : s_(s) { s_.stop = caller ? caller : &own_; }
    ~StopWord() {
        s_.stop->store(0, std::memory_order_relaxed);
        s_.stop = nullptr;
    }
    StopWord(const StopWord &) = delete;
    StopWord &operator=(const StopWord &) = delete;

private:
    SearchShared &s_;
    std::atomic<int> own_{0};
};

// The distance database's move and text for the root, when it covers the
// position and the position is won or lost.
bool auxiliary_answer(SearchContext &c, const Position &p, int side, const MoveList &moves, double seconds,
                      SearchResult &result) {
    if (!auxiliary_covers(c.db, c.auxiliary, database_ready(c.db_status.load()), p)) return false;
    // Seconds become milliseconds with a cap that keeps the conversion within int: 0.02 gives 20,
    // and anything from 1000 seconds up gives 1000000.
    const int ms = seconds * 1000.0 < 1e6 ? static_cast<int>(seconds * 1000.0) : 1000000;
    AuxiliaryAnswer a;
    if (!auxiliary_text(c.db, c.auxiliary, side, p, moves, ms, 0, a, c.table.log)) return false;
    result.best = moves.moves[a.move_index];
    result.score = a.score;
    result.answer_text = a.text;
    result.source = ResultSource::DATABASE;
    return true;
}

// Replaces a chosen move that throws away the database's win or draw of the
// root by the first move that keeps it; the score stays the search's.
void check_chosen_move(SearchContext &c, const SearchTask &task, const MoveList &moves, int chosen,
                       SearchResult &result) {
    const SearchShared &s = c.shared;
    // Very short fast searches skip the database check, which has a time allowance of its own.
    if (task.limits.fast && s.limits.hard < 1.0) return;
    if (!c.db.handle || !database_ready(c.db_status.load())) return;
    int better = 0;
    if (!check_engine_move(c.db, task.position, task.side, moves, chosen, move_check_time_ms(s.limits.soft), &better,
                           c.table.log))
        return;
    result.database_replaced = true;
    // The search's own choice is kept beside the replacement, so a caller can see both.
    result.search_choice = moves.moves[chosen];
    result.best = moves.moves[better];
}

}  // namespace

std::string program_book_path() { return working_or_program_folder(BOOK_FILE_NAME); }

bool is_forced_move(const Position &p, Colour side) {
    MoveList list;
    const int n = generate_captures(p, side, list);
    // A lone quiet move does not count as forced here; only captures do.
    if (n == 0) return false;
    if (n == 1) return true;
    // The list is shared by all root captures, so two captures that each end in a single position
    // still fail when those positions differ.
    std::vector<SearchNode> ends;
    for (int i = 0; i < n; ++i)
        if (!collect_capture_ends(list.moves[i], side ^ 1, ends, 1)) return false;
    return ends.size() == 1;
}

Engine::Engine(EngineConfig config)
    : context_(std::make_unique<SearchContext>()),
      log_(std::move(config.log)),
      weights_(std::move(config.weights)),
      network_(std::move(config.network)),
      pending_hash_mb_(config.hash_mb),
      threads_(config.threads < 1 ? 1 : config.threads),
      book_mode_(config.book_mode) {
    // The context holds plain pointers, while the engine's shared_ptr members keep the weights and
    // network alive. The two have to be changed together.
    context_->weights = weights_.get();
    context_->network = network_.get();
    context_->network_stacks = network_stacks(network_.get(), MAX_THREADS);
    context_->table.log = log_;
    start_workers(*context_, config.created_threads);
    // The thread's body dereferences runner_, so the object must exist before the thread starts.
    runner_ = std::make_unique<Runner>();
    try {
        auto body = [this] { run(*runner_); };
        runner_->thread = config.make_thread ? config.make_thread(body) : std::thread(body);
    } catch (const std::system_error &) {
        // The engine stays usable without this thread: search runs on the caller's thread, and the
        // destructor tests joinable before it tries to join.
        log_to(log_, "Cannot create the engine's search thread\n");
    }
}

Engine::~Engine() {
    if (runner_->thread.joinable()) {
        stop();
        {
            std::lock_guard<std::mutex> lock(runner_->mutex);
            // Set under the runner's mutex so that a waiter checking it under the same mutex can't
            // miss the change between its check and its sleep.
            runner_->quit = true;
        }
        runner_->changed.notify_all();
        runner_->thread.join();
    }
    // Comes after the join, because a search still running on the engine's thread uses these
    // workers.
    stop_workers(*context_);
}

int Engine::created_threads() const { return ::created_threads(*context_); }

void Engine::set_hash_size(int megabytes) {
    // The size is stored before the flag, so whoever sees the flag raised also reads the new size.
    pending_hash_mb_.store(megabytes);
    hash_change_pending_.store(true);
}

void Engine::set_threads(int threads) { threads_.store(threads < 1 ? 1 : threads); }
void Engine::set_book_mode(int mode) { book_mode_.store(mode); }

void Engine::set_weights(std::shared_ptr<const EvalWeights> weights) {
    BusyHold hold(busy_);
    // This may free the old weights, which a running search reads through the context's pointer;
    // hence the hold above.
    weights_ = std::move(weights);
    context_->weights = weights_.get();
}

void Engine::set_network(std::shared_ptr<const Network> network) {
    BusyHold hold(busy_);
    network_ = std::move(network);
    context_->network = network_.get();
    context_->network_stacks = network_stacks(network_.get(), MAX_THREADS);
}

void Engine::apply_settings() {
    BusyHold hold(busy_);
    apply_pending_settings();
}

void Engine::apply_pending_settings() {
    HashTable &t = context_->table;
    // The flag starts out true, so the first search builds the table. Taking it with an exchange
    // means that a size set afterwards raises it again for the next search.
    if (hash_change_pending_.exchange(false) || !t.buffer) rebuild_hash_table(t, pending_hash_mb_.load());
}

void Engine::clear_table() {
    BusyHold hold(busy_);
    clear_hash_table(context_->table);
}

void Engine::new_game() {
    wait();
    clear_table();
}

std::uint64_t Engine::nodes() const { return total_nodes(context_->shared); }

std::uint64_t Engine::splits_opened() const { return context_->pool.splits_opened.load(); }

SearchContext &engine_context(Engine &engine) { return *engine.context_; }

void Engine::attach_databases(const EngineDatabases &d) {
    // The hold keeps searches out, and the mutex keeps out databases(), which reads the
    // descriptors without waiting for a search.
    BusyHold hold(busy_);
    std::lock_guard<std::mutex> lock(db_mutex_);
    context_->db = d.wld;
    context_->auxiliary = d.auxiliary;
}

EngineDatabases Engine::detach_databases() {
    BusyHold hold(busy_);
    std::lock_guard<std::mutex> lock(db_mutex_);
    EngineDatabases d{context_->db, context_->auxiliary};
    context_->db = WldDescriptor{};
    context_->auxiliary = AuxiliaryDatabase{};
    return d;
}

EngineDatabases Engine::databases() const {
    std::lock_guard<std::mutex> lock(db_mutex_);
    return {context_->db, context_->auxiliary};
}

// Pairs with the acquire load: a thread that sees the new status also sees what the writer stored
// before setting it.
void Engine::set_database_status(int status) { context_->db_status.store(status, std::memory_order_release); }

int Engine::database_status() const { return context_->db_status.load(std::memory_order_acquire); }

BookLoad Engine::load_book(const std::string &path) {
    std::lock_guard<std::mutex> lock(book_mutex_);
    book_loaded_.store(false);
    const BookLoad result = ::load_book(path, book_, log_);
    if (result != BookLoad::LOADED) return result;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    book_random_seed(book_random_, static_cast<std::uint32_t>(ms) | 0xaaaU);
    book_loaded_.store(true);
    return result;
}

void Engine::seed_book(std::uint32_t seed) {
    std::lock_guard<std::mutex> lock(book_mutex_);
    book_random_seed(book_random_, seed);
}

void Engine::unload_book() {
    std::lock_guard<std::mutex> lock(book_mutex_);
    book_loaded_.store(false);
    book_ = OpeningBook{};
}

bool Engine::book_answer(const Position &p, Colour side, const MoveList &moves, Move *best, int *score,
                         std::string *text) {
    const int mode = book_mode_.load();
    // Tested before locking, so a query with the book off or not loaded does not wait for a load
    // in progress.
    if (mode <= BOOK_MODE_OFF || !book_loaded_.load()) return false;
    std::lock_guard<std::mutex> lock(book_mutex_);
    BookChoice choice;
    if (!book_probe(book_, p, side, moves, mode, book_random_, choice)) return false;
    *best = moves.moves[choice.move_index];
    *score = choice.value;
    if (text) *text = choice.text;
    return true;
}

void Engine::prepare_root(const SearchTask &task) {
    SearchShared &s = context_->shared;
    s.game_history.clear();
    for (const GamePosition &g : task.history) {
        SearchNode n;
        n.position = g.position;
        n.side = g.side;
        n.reversible = g.reversible;
        s.game_history.push_back(n);
    }
    // The last history entry must be the root, since choose searches from back(). A history that
    // ends in another position or with the other side to move is dropped, and the root stands
    // alone.
    if (s.game_history.empty() || !(s.game_history.back().position == task.position) ||
        s.game_history.back().side != task.side) {
        s.game_history.clear();
        SearchNode root;
        root.position = task.position;
        root.side = task.side;
        s.game_history.push_back(root);
    }
    // Parents are linked only after the last push_back, because a growing vector moves its
    // elements and would leave earlier pointers dangling. The first node has no parent.
    for (std::size_t i = 0; i < s.game_history.size(); ++i)
        s.game_history[i].parent = i ? &s.game_history[i - 1] : nullptr;
}

SearchResult Engine::search(const SearchTask &task) {
    if (task.time_limits) return search_with(task, *task.time_limits);
    return search_with(task, limits_for(task.limits.time_per_move, task.limits.analysis));
}

SearchResult Engine::search_with(const SearchTask &task, const TimeLimits &limits) {
    BusyHold hold(busy_);
    SearchShared &s = context_->shared;
    // Declared after the hold and so destroyed before it: the stop word is detached before another
    // search can enter.
    StopWord stop(s, task.stop);
    SearchResult result;
    if (!is_legal_position(task.position)) {
        // A move is represented by the position it leads to, so giving back the position itself
        // stands for no move.
        result.best = task.position;
        result.source = ResultSource::ILLEGAL;
        return result;
    }
    apply_pending_settings();
    prepare_root(task);
    s.limits = limits;
    // With no double-step time, iterate goes up one ply at a time as soon as the clock has
    // advanced.
    if (task.limits.analysis) s.limits.double_step = 0;
    s.depth_limit = task.limits.depth;
    s.node_limit = task.limits.nodes;
    const WldDescriptor &db = context_->db;
    s.probe_depth_limit = probe_depth_limit(bit_count(task.position.black | task.position.white),
                                            db.handle ? db.max_pieces : 0);
    // Taken after the wait for the engine and a possible table rebuild, so neither falls within
    // the time measured from here.
    s.start_ms = now_ms();
    advance_hash_age(context_->table);
    clear_history(s);
    reset_search_counters(s);
    MoveList moves;
    generate_moves(task.position, task.side, moves);
    return choose(task, moves);
}

SearchResult Engine::choose(const SearchTask &task, const MoveList &moves) {
    SearchContext &c = *context_;
    SearchShared &s = c.shared;
    SearchResult result;
    result.reliable = true;
    if (task.limits.book && book_answer(task.position, task.side, moves, &result.best, &result.score,
                                        &result.answer_text)) {
        result.source = ResultSource::BOOK;
        return result;
    }
    if (auxiliary_answer(c, task.position, task.side, moves, task.limits.time_per_move, result)) return result;
    if (moves.count == 0) {
        result.best = task.position;
        // From Black's point of view: the side without a move has lost, so White to move gives
        // WIN_SCORE and Black to move gives its negative.
        result.score = task.side == WHITE ? WIN_SCORE : -WIN_SCORE;
        result.source = ResultSource::NO_MOVES;
        return result;
    }
    int max_depth = 60;
    if (!task.limits.search_forced && is_forced_move(task.position, task.side)) {
        // A forced move needs no deep search, but its score then rests on shallow iterations,
        // hence the result is marked unreliable.
        max_depth = 1;
        result.reliable = false;
    }
    // With 8 threads asked for and 4 created, 4 are used, or 3 while the database initialises; the
    // count never drops below one.
    s.threads = std::max(1, std::min(threads_.load(), ::created_threads(c)));
    if (c.db_status.load() == DB_STATUS_INITIALISING && s.threads > 1) --s.threads;
    wake_workers(c, s.threads);
    // A reference into the history vector, which must not grow or be cleared until the search has
    // returned.
    const SearchNode &root = s.game_history.back();
    if (task.limits.allscores) {
        const AllscoresResult r = allscores_iterate(c, root, moves, max_depth, task.on_info);
        park_workers(c);
        result.best = moves.moves[r.best_index];
        // Replaces the value set for forced moves: in this mode, reliability depends on the depth
        // reached alone, from 8 plies up.
        result.reliable = r.depth > 7;
        result.score = r.score;
        result.last = r.last;
        return result;
    }
    const DriverResult r = iterate(c, root, moves, max_depth, task.on_info);
    park_workers(c);
    result.best = moves.moves[r.best_index];
    result.score = r.score;
    result.last = r.last;
    // Runs after the workers are parked, and only on this path; book, distance database and
    // all-scores results return earlier.
    check_chosen_move(c, task, moves, r.best_index, result);
    return result;
}

int Engine::ponder_answer(const Position &p, Colour side, Move *predicted, std::string *book_text) {
    MoveList moves;
    if (generate_moves(p, side, moves) == 0) return 2;
    if (moves.count == 1) {
        *predicted = moves.moves[0];
        return 0;
    }
    int score = 0;
    if (book_answer(p, side, moves, predicted, &score, book_text)) return 0;
    if (context_->auxiliary.handle) {
        BusyHold hold(busy_);  // the resolving searches use the engine's descriptor
        SearchResult answer;
        if (auxiliary_answer(*context_, p, side, moves, PONDER_SECONDS, answer)) {
            *predicted = answer.best;
            if (book_text) *book_text = answer.answer_text;
            return 0;
        }
    }
    HashEntry e;
    // Depths are in eighths of a ply, so the entry needs at least 64. The index test rejects a
    // move that does not fit this position's list; either failure returns 1, which asks for a
    // short search.
    if (probe_hash(context_->table, hash_key(p, side), e) && entry_depth(e.data) >= 8 * ONE_PLY &&
        entry_move(e.data) < moves.count) {
        *predicted = moves.moves[entry_move(e.data)];
        return 0;
    }
    return 1;
}
