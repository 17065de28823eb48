/*
 * Runs a Hub engine as a child process and turns its lines into search callbacks. start() does the
 * greeting on the caller's thread; after that a reader thread alone reads the output. go, stop and
 * ponder_hit write to the engine under mutex_, which also guards the search state, while the
 * reader takes info and done lines and watches the deadlines. User callbacks run on the reader's
 * thread with the lock released. A search ends in finish(), reached from a done line or from work
 * queued in later_.
 */
#include "hub/hub_client.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "board/movegen.h"
#include "hub/hub_level.h"
#include "hub/hub_position.h"
#include "platform/monotonic_clock.h"

namespace {

// An engine whose output closed is normally ending: the time given to learn
// its exit status, enough on a loaded machine.
constexpr int EXIT_GRACE_MS = 1000;

// A missing or unreadable number counts as 0, so an info line may leave out what it likes.
double number_of(const HubLine &line, const char *name) {
    const HubArgument *a = find_argument(line, name);
    double v = 0;
    return a && read_hub_number(a->value, v) ? v : 0;
}

// The start of the reversible part of the game and the moves from there.
HubLine position_line(const SearchTask &task) {
    HubLineBuilder b = hub_line("pos");
    // The history serves only when its last entry is the very position to search; otherwise the
    // position goes out alone, without moves.
    const bool has_game = task.history.size() > 1 && task.history.back().position == task.position &&
                          task.history.back().side == task.side;
    if (!has_game) return b.add("pos", hub_position_text(task.position, task.side)).line;
    const GamePosition &first = task.history.front();
    b.add("pos", hub_position_text(first.position, first.side));
    std::string moves;
    // Moves are worked out from neighbouring positions: a history of A, B, C sends A as the
    // position and two moves, A to B and B to C.
    for (std::size_t i = 0; i + 1 < task.history.size(); ++i) {
        const GamePosition &g = task.history[i];
        const std::string text = hub_move_text(g.position, g.side, task.history[i + 1].position);
        // No move text leads from one position to the next, so the line is built afresh with the
        // current position; b already holds the first one.
        if (text.empty()) return hub_line("pos").add("pos", hub_position_text(task.position, task.side)).line;
        moves += (moves.empty() ? "" : " ") + text;
    }
    return b.add("moves", moves).line;
}

std::string shortened(const std::string &text) { return text.size() > 80 ? text.substr(0, 80) + "..." : text; }

}  // namespace

std::vector<std::string> split_command(const std::string &text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The reader has no descriptor until start() has launched the child and replaces it.
HubClient::HubClient(const HubClientConfig &config)
    : config_(config), reader_(-1, HUB_MAX_LINE), name_(config.command.empty() ? "" : config.command[0]) {}

std::unique_ptr<HubClient> HubClient::start(const HubClientConfig &config, std::string &error) {
    std::unique_ptr<HubClient> c(new HubClient(config));
    if (!c->child_.start(config.command, error)) return nullptr;
    c->reader_ = LineReader(c->child_.output_fd(), HUB_MAX_LINE);
    if (!c->greet(error)) {
        c->child_.kill();
        return nullptr;
    }
    // The thread keeps a plain pointer to the client. Moving the unique_ptr leaves the object in
    // place, and the destructor joins the thread before the members go.
    c->thread_ = std::thread([p = c.get()] { p->read_lines(); });
    return c;
}

HubClient::~HubClient() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        if (failure_.empty()) child_.write_line("quit");
    }
    // Joined with the lock released: the reader needs the mutex to see quit_ and to call back a
    // search that is still running.
    if (thread_.joinable()) thread_.join();
    if (!child_.wait_exit(500)) child_.kill();
}

// hub, then id and param lines up to wait; set-param; init, then ready.
bool HubClient::greet(std::string &error) {
    // The comma expression stores the message and then returns false; the same form is used for
    // the other errors here.
    if (!child_.write_line("hub")) return error = "engine " + name_ + " does not read its input", false;
    if (!expect("wait", config_.start_timeout_ms, error)) return false;
    if (config_.greeting_only) return true;
    for (const auto &[name, value] : config_.params)
        child_.write_line(hub_line("set-param").add("name", name).add("value", value).text());
    child_.write_line("init");
    return expect("ready", config_.init_timeout_ms, error);
}

// Reads lines until the wanted command comes, collecting id and param lines on the way and passing
// over other commands. The timeout covers the whole wait, not each line: with 10000 ms given and
// 4000 used, the next read gets 6000.
bool HubClient::expect(const std::string &command, int timeout_ms, std::string &error) {
    const std::int64_t end = now_ms() + timeout_ms;
    for (;;) {
        std::string text;
        const int left = static_cast<int>(std::max<std::int64_t>(0, end - now_ms()));
        switch (reader_.read(text, left)) {
        case LineRead::LINE: break;
        case LineRead::TIMEOUT: return error = "engine " + name_ + " did not answer " + command + " in time", false;
        case LineRead::TOO_LONG: return error = "engine " + name_ + " wrote an over-long line", false;
        default:
            child_.wait_exit(EXIT_GRACE_MS);
            return error = "engine " + name_ + " ended before " + command + " (" + child_.exit_text() + ")", false;
        }
        HubLine line;
        std::string why;
        if (!parse_hub_line(text, line, why))
            return error = "engine " + name_ + " wrote garbage: " + shortened(text), false;
        if (line.command == command) return true;
        if (line.command == "id") {
            // An empty name is ignored, so that messages still name the program.
            if (const HubArgument *n = find_argument(line, "name"); n && !n->value.empty()) name_ = n->value;
            if (const HubArgument *v = find_argument(line, "version")) version_ = v->value;
            if (const HubArgument *a = find_argument(line, "author")) author_ = a->value;
        } else if (line.command == "param") {
            // A parameter line that cannot be read is left out and does not end the greeting.
            HubParam p;
            if (read_hub_param(line, p)) params_.push_back(p);
        } else if (line.command == "error" && command == "ready") {
            const HubArgument *m = find_argument(line, "message");
            return error = "engine " + name_ + " cannot start: " + (m ? m->value : ""), false;
        }
    }
}

// The list is swapped out under the lock and run without it, since finish() takes the same mutex.
// Work queued meanwhile waits for the next call.
void HubClient::run_pending() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        work.swap(later_);
    }
    for (auto &w : work) w();
}

void HubClient::read_lines() {
    for (;;) {
        run_pending();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (quit_) {
                // Closed during a search: it is still called back, once.
                if (busy_) fail("was closed during a search");
                // A failure queued just above must still be delivered: the loop goes round again,
                // run_pending() calls it back and clears busy_, and then the thread ends.
                if (later_.empty()) return;
                continue;
            }
            // After a failure go() refuses new searches, so the thread may end once the last
            // callback has run.
            if (!failure_.empty() && later_.empty() && !busy_) return;
        }
        std::string text;
        // The wait is bounded by poll_ms, so quit_, queued work and the deadlines are looked at
        // even when the engine is silent.
        const LineRead status = reader_.read(text, config_.poll_ms);
        // Callbacks queued while the reader waited (on_start, the predicted
        // reply) come before the line that woke it.
        run_pending();
        // Called without the lock, because the handlers take it themselves and release it before
        // calling out.
        if (status == LineRead::LINE) take_line(text);
        std::lock_guard<std::mutex> lock(mutex_);
        switch (status) {
        case LineRead::LINE:
        case LineRead::TIMEOUT: break;
        case LineRead::TOO_LONG: fail("wrote an over-long line"); break;
        default:
            child_.wait_exit(EXIT_GRACE_MS);
            fail(child_.running() ? "closed its output" : child_.exit_text());
            break;
        }
        // An engine that writes without pause must not escape its deadlines.
        look_at_deadlines();
    }
}

void HubClient::take_line(const std::string &text) {
    HubLine line;
    std::string why;
    if (!parse_hub_line(text, line, why)) {
        std::lock_guard<std::mutex> lock(mutex_);
        return fail("wrote garbage: " + shortened(text));
    }
    if (line.command == "info") take_info(line);
    else if (line.command == "done") take_done(line);
    else if (line.command == "error") {
        // During a search the engine refused our position, level or go: it
        // would search something else, or nothing.
        std::lock_guard<std::mutex> lock(mutex_);
        const HubArgument *m = find_argument(line, "message");
        if (busy_) fail("refused the search: " + (m ? m->value : std::string("(no message)")));
    }
}

void HubClient::take_info(const HubLine &line) {
    InfoSink sink;
    SearchInfo info;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Lines that arrive while no search runs belong to none and are dropped.
        if (!busy_) return;
        info.kind = InfoKind::ITERATION;
        info.root = root_;
        info.side = side_;
        info.depth = static_cast<int>(number_of(line, "depth"));
        info.average_leaf_ply = number_of(line, "mean-depth");
        // Pawns become hundredths, rounded because 0.29 * 100 falls just below 29 in floating
        // point. The engine's score is taken as the mover's and stored as Black's: 0.35 gives 35
        // with Black to move and -35 with White.
        const int own = static_cast<int>(std::lround(number_of(line, "score") * 100));
        info.score = side_ == BLACK ? own : -own;
        // A negative count is raised to 0 before the cast to an unsigned type, and the time stays
        // above zero even when the line gives none.
        info.nodes = static_cast<std::uint64_t>(std::max(0.0, number_of(line, "nodes")));
        info.seconds = std::max(number_of(line, "time"), 0.001);
        if (const HubArgument *pv = find_argument(line, "pv")) {
            std::istringstream in(pv->value);
            Position p = root_;
            Colour side = side_;
            for (std::string move; in >> move;) {
                Move m;
                std::string why;
                // The line is cut at the first move that cannot be played, and the moves before it
                // are kept. A Move also serves as the position after it, from which the next one
                // is read.
                if (!read_hub_move(p, side, move, m, why)) break;
                info.pv.push_back(m);
                p = m;
                side = opponent(side);
            }
        }
        if (!info.pv.empty()) info.best = info.pv.front();
        last_info_ = info;
        has_info_ = true;
        sink = callbacks_.on_info;
    }
    if (sink) sink(info);
}

void HubClient::take_done(const HubLine &line) {
    SearchOutcome outcome;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!busy_) return;
        const HubArgument *move = find_argument(line, "move");
        Move m;
        std::string why;
        if (!move || !read_hub_move(root_, side_, move->value, m, why))
            return fail("played an illegal move: " + (move ? move->value : std::string("(none)")));
        {
            outcome.root = root_;
            outcome.side = side_;
            outcome.result.best = m;
            outcome.result.reliable = true;
            // The score comes from the last info line of this search, or is 0 when there was none.
            outcome.result.score = has_info_ ? last_info_.score : 0;
            outcome.result.last = last_info_;
            outcome.seconds = static_cast<double>(now_ms() - started_ms_) / 1000.0;
            // Still set only when no ponder hit came, since ponder_hit() clears it.
            outcome.pondered = pondering_;
            has_ponder_reply_ = false;
            if (const HubArgument *reply = find_argument(line, "ponder"))
                has_ponder_reply_ = read_hub_move(m, opponent(side_), reply->value, ponder_reply_, why);
            // Kept with the expected reply so that a later go() can tell whether that reply
            // belongs to the position it is given.
            ponder_from_ = m;
        }
    }
    finish(outcome);
}

// The caller holds the lock. A search is ended in two steps: past the think deadline `stop` is
// sent, and if `done` does not follow within stop_timeout_ms the engine fails. A 10 s hard limit
// thus means stop at 15 s and failure at 17 s with the default timeout.
void HubClient::look_at_deadlines() {
    if (!busy_ || !failure_.empty()) return;
    const std::int64_t now = now_ms();
    if (stop_deadline_ms_ && now >= stop_deadline_ms_)
        return fail("did not answer stop within " + std::to_string(config_.stop_timeout_ms / 1000.0).substr(0, 3) +
                    " s");
    if (think_deadline_ms_ && now >= think_deadline_ms_) {
        think_deadline_ms_ = 0;
        child_.write_line("stop");
        stop_deadline_ms_ = now + config_.stop_timeout_ms;
    }
}

// Ends the engine (the lock is held); a running search is called back
// with the failure on the reader's thread.
void HubClient::fail(const std::string &what) {
    // The first reason stays. Killing the child closes its output, which the reader reports here
    // again, and that must neither replace the message nor queue a second callback.
    if (!failure_.empty()) return;
    failure_ = "engine " + name_ + " " + what;
    child_.kill();
    if (!busy_) return;
    SearchOutcome outcome;
    outcome.searched = false;
    outcome.root = root_;
    outcome.side = side_;
    outcome.failure = failure_;
    // Queued and not called directly, because finish() locks the mutex held here.
    later_.push_back([this, outcome] { finish(outcome); });
}

void HubClient::finish(SearchOutcome outcome) {
    SearchCallbacks callbacks;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Moving the callbacks out means that a second finish() for the same search calls nobody.
        callbacks = std::move(callbacks_);
        callbacks_ = SearchCallbacks{};
    }
    // busy_ is still set here, so wait() returns only after on_done has. on_done must therefore
    // not call go(), wait() or new_game(), which would wait for their own thread.
    if (callbacks.on_done) callbacks.on_done(outcome);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        busy_ = false;
        stop_deadline_ms_ = 0;
        think_deadline_ms_ = 0;
    }
    changed_.notify_all();
}

// The caller holds the lock; the reader picks the work up at its next run_pending().
void HubClient::run_later(std::function<void()> work) { later_.push_back(std::move(work)); }

bool HubClient::send(const std::string &line) {
    if (child_.write_line(line)) return true;
    fail("closed its input");
    return false;
}

bool HubClient::go(SearchTask task, SearchCallbacks callbacks) {
    wait();
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failure_.empty() || quit_) return false;
    // Set before anything is sent, so that a failed write below is called back through fail().
    busy_ = true;
    callbacks_ = std::move(callbacks);
    has_info_ = false;
    last_info_ = SearchInfo{};
    started_ms_ = now_ms();
    stop_deadline_ms_ = 0;
    think_deadline_ms_ = 0;
    if (callbacks_.on_start) run_later(callbacks_.on_start);
    if (task.ponder) {
        Move reply;
        // A predictor given with the task decides alone. Without one, the reply from the last done
        // line is used if it answers this very position and is legal.
        bool found = task.predict ? task.predict(task.position, task.side, &reply)
                                  : has_ponder_reply_ && ponder_from_ == task.position &&
                                        is_legal_move(task.position, task.side, ponder_reply_);
        if (!task.predict && found) reply = ponder_reply_;
        if (!found) {
            SearchOutcome nothing;
            nothing.searched = false;
            // With nothing to ponder on, the search still ends through on_done, marked as not
            // searched, and go() returns true.
            run_later([this, nothing] { finish(nothing); });
            return true;
        }
        if (callbacks_.on_predicted) run_later([f = callbacks_.on_predicted, reply] { f(reply); });
        // The predicted reply joins the history too, so that position_line() finds its last entry
        // equal to the position searched.
        task.history.push_back(GamePosition{reply, opponent(task.side), 0});
        task.position = reply;
        task.side = opponent(task.side);
    }
    root_ = task.position;
    side_ = task.side;
    pondering_ = task.ponder;
    // Past its hard limit and five seconds more, a search is stopped.
    const double t = task.time_limits ? task.time_limits->hard : task.limits.time_per_move * 2.9;
    // At 10 s a move without time_limits, t is 29 and the limit 34000 ms. From 1e8 s on there is
    // no limit. A ponder search gets its deadline only at the hit.
    hard_ms_ = t < 1e8 ? static_cast<std::int64_t>(t * 1000) + 5000 : 0;
    if (!task.ponder && hard_ms_) think_deadline_ms_ = started_ms_ + hard_ms_;
    const char *mode = task.ponder ? "ponder" : task.limits.search_forced ? "analyze" : "think";
    // Each line goes out only if the one before was written. A failure here still returns true and
    // reaches the caller through on_done.
    if (send(format_hub_line(position_line(task))) && send(format_hub_line(hub_level_line(task.limits, task.time_limits))))
        send(hub_line("go").flag(mode).text());
    return true;
}

void HubClient::stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    // A stop already pending is not repeated, so calling this again does not push its deadline
    // back.
    if (!busy_ || !failure_.empty() || stop_deadline_ms_) return;
    if (send("stop")) stop_deadline_ms_ = now_ms() + config_.stop_timeout_ms;
}

void HubClient::ponder_hit() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!busy_ || !failure_.empty() || !pondering_) return;
    pondering_ = false;
    // The limit counts from the hit, so time spent pondering is not charged against it.
    if (hard_ms_) think_deadline_ms_ = now_ms() + hard_ms_;
    send("ponder-hit");
}

void HubClient::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
}

bool HubClient::searching() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return busy_;
}

void HubClient::new_game() {
    wait();
    std::lock_guard<std::mutex> lock(mutex_);
    // The expected reply belongs to the game just left.
    has_ponder_reply_ = false;
    if (failure_.empty()) send("new-game");
}

std::string HubClient::name() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return name_;
}

std::string HubClient::version() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return version_;
}

std::string HubClient::author() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return author_;
}

// Needs no lock: params_ is filled during the greeting, before the reader thread exists, and not
// changed afterwards.
bool HubClient::can_ponder() const { return find_param(params_, "ponder") != nullptr; }

std::string HubClient::failure() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
}
