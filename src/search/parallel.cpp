/*
 * Shares the moves of one node among several threads. offer_split fills a split point, recruits
 * idle threads and assigns work to them and the owner; each takes moves in search_split_point and
 * merges scores through record_split_result until the moves run out or a cutoff comes. The owner
 * returns only when all have left. split_lock guards recruiting, and each split point's own lock
 * its moves and scores. start_workers comes first, wake_workers before a parallel search,
 * park_workers after it, and stop_workers once the workers are parked.
 */
#include "search/parallel.h"

#include <cassert>
#include <thread>
#include <vector>

#include "search/search.h"
#include "search/search_context.h"

namespace {

inline ThreadRecord &record(SearchContext &c, int t) { return c.shared.thread[t]; }

// One turn of a spin-wait. A waiting thread spins so that new work is picked
// up at once, but gives its core away now and then: on a machine with more
// runnable threads than cores, pure spinning would keep the very thread it
// waits for from running.
inline void spin_pause(unsigned &spins) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
    if (++spins % 64 == 0) std::this_thread::yield();
}

// An owner waiting at its split point counts as idle too, but only a thread that has joined its
// innermost open split may recruit it. Otherwise it could be held up by unrelated work after its
// own split is finished. With two threads in use the other one is the only possible helper, so
// that test is skipped.
bool available(SearchContext &c, int i, int owner) {
    ThreadRecord &r = record(c, i);
    if (i == owner || !r.idle.load(std::memory_order_acquire)) return false;
    // Read once: the count may drop to 0 meanwhile, and open - 1 has to stay a valid index.
    const int open = r.splits_open.load(std::memory_order_acquire);
    if (open == 0 || c.pool.threads_in_use.load(std::memory_order_relaxed) == 2) return true;
    return c.pool.split_points[i][open - 1].joined[owner].load(std::memory_order_acquire) != 0;
}

bool any_available(SearchContext &c, int owner) {
    const int n = c.pool.threads_in_use.load(std::memory_order_relaxed);
    for (int i = 0; i < n; ++i)
        if (available(c, i, owner)) return true;
    return false;
}

// Takes up assigned work: the worker loop's body, also run by a waiting owner.
bool pick_up_work(SearchContext &c, int thread) {
    ThreadRecord &r = record(c, thread);
    if (!r.work_assigned.load(std::memory_order_acquire)) return false;
    // Cleared before the search, because the search may itself split and assign this thread new
    // work.
    r.work_assigned.store(0, std::memory_order_relaxed);
    SplitPoint *sp = r.current_split.load(std::memory_order_acquire);
    search_split_point(c, *sp, thread);
    // Set only after the thread has left the split point, so that nobody recruits it while it is
    // still searching.
    r.idle.store(1, std::memory_order_release);
    return true;
}

void worker_main(SearchContext *context, int thread) {
    SearchContext &c = *context;
    ThreadRecord &r = record(c, thread);
    r.sleeping.store(1, std::memory_order_release);
    unsigned spins = 0;
    for (;;) {
        while (r.sleeping.load(std::memory_order_acquire)) {
            if (c.pool.quit.load(std::memory_order_acquire)) return;
            c.pool.events[thread]->wait();
        }
        if (!pick_up_work(c, thread)) spin_pause(spins);
    }
}

}  // namespace

void record_split_result(SearchContext &c, SplitPoint &sp, int thread, int v, int index) {
    sp.lock.lock();
    // The score of a cancelled search means nothing and must not reach best.
    if (v > sp.best.load(std::memory_order_relaxed) && !cancelled(c, thread)) {
        sp.best.store(v, std::memory_order_relaxed);
        sp.best_move.store(index, std::memory_order_relaxed);
        if (v > sp.alpha.load(std::memory_order_relaxed)) sp.alpha.store(v, std::memory_order_relaxed);
        // With alpha 10 and beta 20, a score of 15 raises best and alpha, while 25 ends the split:
        // the owner and the joined threads are flagged directly, and stop is there for threads
        // working at splits further down.
        if (v >= sp.beta) {
            for (int i = 0; i < MAX_THREADS; ++i)
                if (i != thread && (i == sp.owner || sp.joined[i].load(std::memory_order_relaxed)))
                    record(c, i).cancelled.store(1, std::memory_order_release);
            sp.stop.store(1, std::memory_order_release);
        }
    }
    sp.lock.unlock();
}

void search_split_point(SearchContext &c, SplitPoint &sp, int thread) {
    const SearchNode &node = *sp.node;
    assert(is_searchable(node, sp.ply) && thread >= 0 && thread < MAX_THREADS);
    while (sp.best.load(std::memory_order_relaxed) < sp.beta && !cancelled(c, thread)) {
        sp.lock.lock();
        // Taking the index and alpha under the lock gives each move to one thread only, with a
        // bound that is current at that moment.
        const int position = sp.next_move.load(std::memory_order_relaxed);
        const int alpha = sp.alpha.load(std::memory_order_relaxed);
        // Another thread's cutoff may have closed the window since the test
        // above: no move is left to search then.
        if (position >= sp.move_count || alpha >= sp.beta) {
            sp.lock.unlock();
            break;
        }
        sp.next_move.store(position + 1, std::memory_order_relaxed);
        sp.lock.unlock();

        const int index = sp.order[position];
        const Move &move = sp.moves->moves[index];
        const int number = position + 1;
        const Depth r = late_move_reduction(sp.depth, sp.capture_node, is_promotion(node.position, move, node.side),
                                          sp.protected_node, number);
        const SearchNode child = make_child(node, move, sp.capture_node);
        if (sp.depth >= plies(2) && position + 1 < sp.move_count) prefetch_child(c, node, sp.moves->moves[sp.order[position + 1]]);
        int v = -node_search(c, child, sp.ply + 1, sp.depth - r - ONE_PLY, -sp.beta, -alpha, sp.prune, thread);
        // The search was broken off, so v is no score; the move stays unrecorded.
        if (cancelled(c, thread)) break;
        if (r > Depth{} && v > alpha) {
            // The other thread may have raised alpha meanwhile: a move that no
            // longer beats it needs no search at full depth.
            const int raised = sp.alpha.load(std::memory_order_relaxed);
            // Say alpha was 10 and the reduced search gave 14. If alpha has risen to 15 meanwhile,
            // the move is done with; if to 12, it is searched again at full depth with the window
            // from 12 to beta.
            const int floor = raised > alpha ? raised : alpha;
            if (v > floor && floor < sp.beta) v = -node_search(c, child, sp.ply + 1, sp.depth - ONE_PLY, -sp.beta, -floor, sp.prune, thread);
        }

        record_split_result(c, sp, thread, v, index);
    }
    sp.lock.lock();
    // A cancelled owner no longer needs this node, so its helpers are flagged directly;
    // cancelled() does not follow the parents when only two threads are in use.
    if (thread == sp.owner && record(c, thread).cancelled.load(std::memory_order_acquire)) {
        for (int i = 0; i < MAX_THREADS; ++i)
            if (sp.joined[i].load(std::memory_order_relaxed)) record(c, i).cancelled.store(1, std::memory_order_release);
    }
    // Cleared under the lock that record_split_result holds while flagging threads, so a late
    // cutoff cannot cancel a thread that has already left for other work.
    sp.joined[thread].store(0, std::memory_order_relaxed);
    // Pairs with the acquire load in offer_split: an owner that reads 0 also sees the final best
    // and best_move.
    sp.workers.fetch_sub(1, std::memory_order_acq_rel);
    sp.lock.unlock();
}

void start_workers(SearchContext &c, int count) {
    // Once more than one thread is set up, later calls change nothing, whatever count they ask
    // for.
    if (!c.pool.threads.empty() || c.pool.thread_count > 1) return;
    // hardware_concurrency may return 0, which the next line turns into 1.
    unsigned n = count > 0 ? static_cast<unsigned>(count) : std::thread::hardware_concurrency();
    if (n < 1) n = 1;
    if (n > MAX_THREADS) n = MAX_THREADS;
    c.pool.thread_count = static_cast<int>(n);
    for (int t = 0; t < c.pool.thread_count; ++t) {
        record(c, t).splits_open.store(0);
        c.pool.events[t] = std::make_unique<SyncEvent>(false);
    }
    // Thread 0 is the one that runs the search itself, so no std::thread is made for it.
    for (int t = 1; t < c.pool.thread_count; ++t) {
        ThreadRecord &r = record(c, t);
        r.cancelled.store(0);
        r.work_assigned.store(0);
        r.sleeping.store(0);
        r.idle.store(1);
        // The wait that follows lets the worker's own store to sleeping happen first; coming
        // later, it could undo a wake_workers call.
        c.pool.threads.emplace_back(worker_main, &c, t);
        while (!r.sleeping.load(std::memory_order_acquire)) std::this_thread::yield();
    }
}

void stop_workers(SearchContext &c) {
    // Workers look at quit only while sleeping, so they have to be parked first or join would not
    // return.
    c.pool.quit.store(true, std::memory_order_release);
    for (int t = 1; t < c.pool.thread_count; ++t) c.pool.events[t]->set();
    for (std::thread &t : c.pool.threads) t.join();
    c.pool.threads.clear();
}

int created_threads(const SearchContext &c) { return c.pool.thread_count; }

void wake_workers(SearchContext &c, int threads) {
    c.pool.threads_in_use.store(threads, std::memory_order_relaxed);
    record(c, 0).cancelled.store(0, std::memory_order_relaxed);
    record(c, 0).splits_open.store(0, std::memory_order_relaxed);
    record(c, 0).current_split.store(nullptr, std::memory_order_relaxed);
    for (int t = 1; t < threads; ++t) {
        ThreadRecord &r = record(c, t);
        r.idle.store(1, std::memory_order_relaxed);
        r.work_assigned.store(0, std::memory_order_relaxed);
        r.cancelled.store(0, std::memory_order_relaxed);
        // Stored after the other flags and with release, so that a worker that finds itself awake
        // also sees them reset.
        r.sleeping.store(0, std::memory_order_release);
        c.pool.events[t]->set();
    }
}

void park_workers(SearchContext &c) {
    // This is only a request: a worker inside a split point finishes there first, which is why
    // all_workers_parked tests idle as well.
    for (int t = 1; t < c.pool.threads_in_use.load(std::memory_order_relaxed); ++t)
        record(c, t).sleeping.store(1, std::memory_order_release);
    c.pool.threads_in_use.store(1, std::memory_order_relaxed);
}

bool all_workers_parked(SearchContext &c) {
    for (int t = 1; t < c.pool.thread_count; ++t) {
        const ThreadRecord &r = record(c, t);
        if (!r.sleeping.load(std::memory_order_acquire) || !r.idle.load(std::memory_order_acquire)) return false;
    }
    return true;
}

bool cancelled(SearchContext &c, int thread) {
    ThreadRecord &r = record(c, thread);
    if (r.cancelled.load(std::memory_order_acquire)) return true;
    if (c.pool.threads_in_use.load(std::memory_order_relaxed) <= 2) return false;
    // A cutoff at any split point above the current one makes this work useless too.
    for (SplitPoint *sp = r.current_split.load(std::memory_order_acquire); sp; sp = sp->parent) {
        if (sp->stop.load(std::memory_order_acquire)) {
            // Kept in the thread's own flag, so the next test needs no walk up the parents.
            r.cancelled.store(1, std::memory_order_release);
            return true;
        }
    }
    return false;
}

bool split_allowed(int threads, Depth depth, int moves_left) { return threads > 1 && depth >= plies(4) && moves_left >= 2; }

bool offer_split(SearchContext &c, SplitRequest &q, int thread) {
    assert(q.alpha < q.beta && q.best < q.beta && q.next_move >= 0 && q.next_move <= q.moves->count);
    const SearchShared &s = c.shared;
    if (!split_allowed(c.pool.threads_in_use.load(std::memory_order_relaxed), q.depth, q.moves->count - q.next_move))
        return false;
    if (s.stop && s.stop->load(std::memory_order_relaxed)) return false;
    if (!any_available(c, thread)) return false;
    ThreadRecord &owner = record(c, thread);
    c.pool.split_lock.lock();
    const int open = owner.splits_open.load(std::memory_order_relaxed);
    // Asked again under the lock, as another owner may have recruited the idle threads since the
    // first test.
    if (open >= MAX_SPLITS_PER_THREAD || !any_available(c, thread)) {
        c.pool.split_lock.unlock();
        return false;
    }
    // A thread's open splits form a stack: with 2 open, places 0 and 1 are in use and 2 is free.
    SplitPoint &sp = c.pool.split_points[thread][open];
    sp.parent = owner.current_split.load(std::memory_order_relaxed);
    sp.node = q.node;
    sp.moves = q.moves;
    sp.order = q.order;
    sp.next_move.store(q.next_move, std::memory_order_relaxed);
    sp.move_count = q.moves->count;
    sp.ply = q.ply;
    sp.depth = q.depth;
    sp.prune = q.prune;
    sp.capture_node = q.capture_node;
    sp.protected_node = q.protected_node;
    // best may already lie above alpha, and a move has to beat both.
    sp.alpha.store(q.alpha > q.best ? q.alpha : q.best, std::memory_order_relaxed);
    sp.beta = q.beta;
    sp.best.store(q.best, std::memory_order_relaxed);
    sp.best_move.store(q.best_move, std::memory_order_relaxed);
    sp.owner = thread;
    for (auto &j : sp.joined) j.store(0, std::memory_order_relaxed);
    sp.stop.store(0, std::memory_order_relaxed);
    int helpers = 1;
    const int n = c.pool.threads_in_use.load(std::memory_order_relaxed);
    std::vector<int> recruited;
    // helpers includes the owner. With 3 moves left at most two threads are recruited, so that
    // there is a move for each to start with.
    for (int i = 0; i < n && helpers < THREADS_PER_SPLIT && helpers < q.moves->count - q.next_move; ++i) {
        if (!available(c, i, thread)) continue;
        record(c, i).current_split.store(&sp, std::memory_order_relaxed);
        sp.joined[i].store(1, std::memory_order_relaxed);
        for (int k = 0; k < 63; ++k) record(c, i).killers[k] = owner.killers[k];
        recruited.push_back(i);
        ++helpers;
    }
    // Set before any work is assigned; a quick helper would otherwise decrement a count that is
    // not there yet.
    sp.workers.store(helpers, std::memory_order_relaxed);
    owner.splits_open.store(open + 1, std::memory_order_release);
    owner.current_split.store(&sp, std::memory_order_release);
    c.pool.splits_opened.fetch_add(1, std::memory_order_relaxed);
    // The owner gets its share of the work through the same flag and pick_up_work as the others.
    recruited.push_back(thread);
    for (int i : recruited) {
        ThreadRecord &r = record(c, i);
        r.cancelled.store(0, std::memory_order_relaxed);
        r.idle.store(0, std::memory_order_relaxed);
        // Stored last and with release: a thread that sees the flag also sees its split point and
        // its cleared cancel flag.
        r.work_assigned.store(1, std::memory_order_release);
    }
    c.pool.split_lock.unlock();

    // The owner works at its own split point first, then for the threads that
    // joined it, until every thread has left.
    unsigned spins = 0;
    while (sp.workers.load(std::memory_order_acquire) > 0)
        if (!pick_up_work(c, thread)) spin_pause(spins);

    // Recruiting happens under this lock, so nobody can pick the owner while it closes the split
    // and stops being idle.
    c.pool.split_lock.lock();
    q.best = sp.best.load(std::memory_order_relaxed);
    q.best_move = sp.best_move.load(std::memory_order_relaxed);
    owner.splits_open.store(open, std::memory_order_release);
    // A cutoff at this split may have flagged the owner, whose search goes on above the node and
    // must not be taken for cancelled.
    owner.cancelled.store(0, std::memory_order_relaxed);
    owner.idle.store(0, std::memory_order_relaxed);
    owner.current_split.store(sp.parent, std::memory_order_release);
    c.pool.split_lock.unlock();
    return true;
}
