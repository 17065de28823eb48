/*
 * Runs a protocol session over three threads: the caller's, which feeds lines to handle(), the
 * engine's, which reports through info() and search_done(), and a timer thread that ends a ponder
 * search after its hit. Settings, position and level are gathered between searches and copied into
 * a task by go(). The mutex guards the search state and each call of the output function, so that
 * function must not call back into the session. A finished search may have its done line held
 * back, and until that line is written the session still counts as searching.
 */
#include "hub/hub_session.h"

#include <cstdio>
#include <sstream>

#include "board/movegen.h"
#include "hub/hub_position.h"
#include "platform/monotonic_clock.h"

namespace {

std::string seconds_text(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", s);
    return text;
}

std::string moves_text(Position p, Colour side, const std::vector<Move> &moves) {
    std::string text;
    for (const Move &m : moves) {
        // Each move is written relative to the position before it, so the position and side
        // advance with it. A move that is not legal there ends the text, and the part before it is
        // kept.
        const std::string one = hub_move_text(p, side, m);
        if (one.empty()) break;
        text += (text.empty() ? "" : " ") + one;
        p = m;
        side = opponent(side);
    }
    return text;
}

int pieces_of(const Position &p) { return bit_count(p.black | p.white); }

}  // namespace

std::string hub_score_text(int black_score, Colour side) {
    const int own = side == BLACK ? black_score : -black_score;
    char text[32];
    // The sign is written apart from the digits because dividing drops it for small scores: -35 /
    // 100 is 0, yet the text must be `-0.35`. A black_score of 120 seen from White gives `-1.20`.
    std::snprintf(text, sizeof text, "%s%d.%02d", own < 0 ? "-" : "", std::abs(own) / 100, std::abs(own) % 100);
    return text;
}

HubSession::HubSession(HubIdentity identity, std::vector<HubParam> params, HubPrepare prepare, HubOutput output)
    : identity_(std::move(identity)), params_(std::move(params)), prepare_(std::move(prepare)),
      output_(std::move(output)), position_(start_position()), side_(static_cast<Colour>(START_SIDE)) {
    history_ = {GamePosition{position_, side_, 0}};
    // Started last, when the members the thread reads have been set up.
    timer_ = std::thread([this] { run_timer(); });
}

HubSession::~HubSession() {
    // The search must be over before the members go, since its callbacks use this object.
    end();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so the timer cannot test the flag, miss the notification and then
        // wait for ever. The join must follow, because destroying a joinable std::thread
        // terminates the program.
        timer_quit_ = true;
    }
    changed_.notify_all();
    timer_.join();
}

void HubSession::end() {
    if (!engine_.engine) return;  // no engine, or a failed init left none
    engine_.engine->stop();
    engine_.engine->wait();
}

bool HubSession::searching() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return searching_;
}

bool HubSession::handle(std::string_view text) {
    if (text.find_first_not_of(" \t\r") == std::string_view::npos) return true;  // an empty line says nothing
    HubLine line;
    std::string why;
    if (!parse_hub_line(text, line, why)) {
        error(why);
        return true;
    }
    // Handled before the split below, so that it works with and without a running search.
    if (line.command == "quit") {
        end();
        return false;
    }
    if (searching()) command_while_searching(line);
    else command(line);
    return true;
}

// Commands that would change the settings, position or level of a search, or start a second one,
// are refused with an error. Unknown commands are ignored, as they are between searches.
void HubSession::command_while_searching(const HubLine &line) {
    if (line.command == "ping") send("pong");
    else if (line.command == "stop") stop();
    else if (line.command == "ponder-hit") ponder_hit();
    else if (line.command == "hub" || line.command == "init" || line.command == "set-param" || line.command == "pos" ||
             line.command == "level" || line.command == "go" || line.command == "new-game")
        error(line.command + " during a search; send stop first");
}

void HubSession::command(const HubLine &line) {
    const std::string &c = line.command;
    if (c == "hub") greet();
    else if (c == "set-param") set_param(line);
    else if (c == "init") {
        if (init()) send("ready");
    } else if (c == "ping") send("pong");
    else if (c == "new-game") new_game();
    else if (c == "pos") set_position(line);
    else if (c == "level") set_level(line);
    else if (c == "go") go(line);
    // stop and ponder-hit without a search, and unknown commands: nothing to do.
}

void HubSession::greet() {
    send(hub_line("id")
             .add("name", identity_.name)
             .add("version", identity_.version)
             .add("author", identity_.author)
             .add("country", identity_.country)
             .text());
    for (const HubParam &p : params_) send(hub_param_line(p));
    send("wait");
}

void HubSession::set_param(const HubLine &line) {
    const HubArgument *name = find_argument(line, "name");
    const HubArgument *value = find_argument(line, "value");
    if (!name || !value || !value->has_value) return error("set-param needs name= and value=");
    HubParam *p = find_param(params_, name->value);
    if (!p) return error("unknown parameter " + name->value);
    std::string why;
    if (!set_hub_param(*p, value->value, why)) return error(why);
    // The running engine is not touched here. The next init() sees the flag and makes a new one,
    // so several changes in a row cost a single restart.
    ready_ = false;
}

bool HubSession::init() {
    if (ready_) return true;
    std::string why;
    // Remaking the engine ends the old one, whether the new one starts or not.
    engine_ = HubEngine{};
    HubEngine made;
    if (!prepare_(params_, made, why) || !made.engine) {
        error(why.empty() ? "cannot start the engine" : why);
        return false;
    }
    engine_ = made;
    ready_ = true;
    return true;
}

void HubSession::new_game() {
    if (engine_.engine) engine_.engine->new_game();  // before init there is nothing to forget
}

void HubSession::set_position(const HubLine &line) {
    const HubArgument *pos = find_argument(line, "pos");
    if (!pos) return error("pos needs pos=");
    Position p;
    Colour side;
    std::string why;
    if (!read_hub_position(pos->value, p, side, why)) return error(why);
    // Position, side and history are built in locals and stored together at the end, so one bad
    // move in the list leaves the previous position in place.
    std::vector<GamePosition> history = {GamePosition{p, side, 0}};
    if (const HubArgument *moves = find_argument(line, "moves")) {
        std::istringstream in(moves->value);
        for (std::string text; in >> text;) {
            Move m;
            if (!read_hub_move(p, side, text, m, why)) return error(why);
            // Must come before `p` and `side` advance, because it is given the position the move
            // starts from.
            extend_game_history(history, p, m, side);
            p = m;
            side = opponent(side);
        }
    }
    position_ = p;
    side_ = side;
    history_ = std::move(history);
}

void HubSession::set_level(const HubLine &line) {
    HubLevel level;
    std::string why;
    if (!read_hub_level(line, level, why)) return error(why);
    level_ = level;
}

void HubSession::go(const HubLine &line) {
    const bool ponder = find_argument(line, "ponder") != nullptr;
    const bool analyze = find_argument(line, "analyze") != nullptr;
    // Makes the engine if no init came or a parameter has changed since, so the engine pointer is
    // not null from here on.
    if (!init()) return;
    MoveList moves;
    if (generate_moves(position_, side_, moves) == 0) return error("the side to move has no move");
    // The plan is made as for a normal search even when pondering; its time is kept in
    // planned_time_s_ and used at the hit.
    const HubSearchLimits h = hub_search_limits(level_, pieces_of(position_), false);
    SearchTask task;
    task.position = position_;
    task.side = side_;
    task.history = history_;
    task.limits = h.limits;
    task.time_limits = h.time_limits;
    task.limits.book = param_bool(params_, "book") && !analyze;
    task.limits.search_forced = analyze;
    if (ponder) {
        // The clock starts at the hit: until then nothing but a depth or
        // node limit ends the search.
        task.limits.time_per_move = 1e9;
        task.time_limits.reset();
    }
    SearchCallbacks callbacks;
    callbacks.on_start = engine_.on_start;
    callbacks.on_info = [this](const SearchInfo &i) { info(i); };
    callbacks.on_done = [this](const SearchOutcome &o) { search_done(o); };
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // All of this must be set before the engine starts: its thread may report or even finish
        // before go() returns, and setting searching_ afterwards would then leave the session
        // searching for ever.
        ++search_number_;
        searching_ = true;
        sent_info_ = false;
        held_done_.clear();
        // A held search may end by itself, for example at a depth limit, but its done line then
        // waits for the stop or the hit.
        hold_ = ponder ? Hold::UNTIL_PONDER_HIT : level_.infinite ? Hold::UNTIL_STOP : Hold::NONE;
        planned_time_s_ = h.time_per_move_s;
    }
    if (!engine_.engine->go(std::move(task), std::move(callbacks))) {
        std::lock_guard<std::mutex> lock(mutex_);
        searching_ = false;
        // Written directly, because error() would lock the mutex already held here.
        output_(hub_error_line("cannot create the search thread"));
    }
}

void HubSession::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Cleared before the engine is stopped. If the search ends after this, search_done()
        // writes the done line itself; if it had ended before, the line is held and released
        // below. Either way it is written once.
        hold_ = Hold::NONE;
    }
    engine_.engine->stop();
    release_held_done();
}

void HubSession::ponder_hit() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A hit in a search that is not pondering, or a second hit, changes nothing.
        if (hold_ != Hold::UNTIL_PONDER_HIT) return;
        hold_ = level_.infinite ? Hold::UNTIL_STOP : Hold::NONE;
        // The move's time starts now, for this search only and only while
        // it still runs.
        if (planned_time_s_ > 0 && held_done_.empty()) {
            timer_search_ = search_number_;
            timer_engine_ = engine_.engine;
            // The planned time counts from the hit: 2.5 seconds gives a deadline 2500 ms from now.
            timer_deadline_ms_ = now_ms() + static_cast<std::int64_t>(planned_time_s_ * 1000.0);
        }
    }
    // Wakes the timer from its wait without a limit, so that it sees the new deadline.
    changed_.notify_all();
    engine_.engine->ponder_hit();
    release_held_done();
}

void HubSession::release_held_done() {
    std::lock_guard<std::mutex> lock(mutex_);
    // With nothing held the search is still running or its done line is already out, so searching_
    // must not be touched.
    if (hold_ != Hold::NONE || held_done_.empty()) return;
    output_(held_done_);
    held_done_.clear();
    searching_ = false;
}

void HubSession::info(const SearchInfo &i) {
    if (i.kind != InfoKind::ITERATION) return;
    HubLineBuilder b = hub_line("info");
    b.add("depth", std::to_string(i.depth));
    char mean[32];
    std::snprintf(mean, sizeof mean, "%.1f", i.average_leaf_ply);
    b.add("mean-depth", mean).add("score", hub_score_text(i.score, i.side));
    b.add("nodes", std::to_string(i.nodes)).add("time", seconds_text(i.seconds));
    char nps[32];
    // Millions of nodes a second: 5000000 nodes in 2 seconds give `2.50`.
    std::snprintf(nps, sizeof nps, "%.2f", static_cast<double>(i.nodes) / i.seconds / 1e6);
    b.add("nps", nps);
    // Without a line of play the best move alone is shown.
    const std::string pv = moves_text(i.root, i.side, i.pv.empty() ? std::vector<Move>{i.best} : i.pv);
    if (!pv.empty()) b.add("pv", pv);
    std::lock_guard<std::mutex> lock(mutex_);
    sent_info_ = true;
    last_info_score_ = i.score;
    last_info_depth_ = i.depth;
    output_(b.text());
}

void HubSession::search_done(const SearchOutcome &o) {
    const SearchResult &r = o.result;
    HubLineBuilder done = hub_line("done");
    const std::string move = hub_move_text(o.root, o.side, r.best);
    if (!move.empty()) done.add("move", move);
    // The reply is offered only when the last line of play starts with the move chosen, as
    // otherwise it would answer a different move.
    if (r.source == ResultSource::SEARCH && r.last.pv.size() >= 2) {
        const std::string reply = hub_move_text(r.best, opponent(o.side), r.last.pv[1]);
        if (!reply.empty() && r.last.pv[0] == r.best) done.add("ponder", reply);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Drops a deadline that belongs to this search, so that the timer goes back to waiting.
    timer_deadline_ms_ = 0;
    // A result without a report of its own (book, database, a single reply)
    // or one the last report does not show still says its score.
    if (!sent_info_ || last_info_score_ != r.score)
        output_(hub_line("info")
                    .add("depth", std::to_string(sent_info_ ? last_info_depth_ : 0))
                    .add("score", hub_score_text(r.score, o.side))
                    .text());
    if (hold_ != Hold::NONE) {
        // searching_ stays true, so a `pos` or `go` sent before the stop or the hit is still
        // refused.
        held_done_ = done.text();
        return;
    }
    // Written before searching_ is cleared and under the same lock, so no new search can start
    // ahead of this line.
    output_(done.text());
    searching_ = false;
}

void HubSession::send(const std::string &line) {
    std::lock_guard<std::mutex> lock(mutex_);
    output_(line);
}

void HubSession::error(const std::string &message) { send(hub_error_line(message)); }

// Ends a ponder search once the move's time after its hit has passed.
void HubSession::run_timer() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (timer_quit_) return;
        if (timer_deadline_ms_ == 0) {
            changed_.wait(lock);
            continue;
        }
        const std::int64_t left = timer_deadline_ms_ - now_ms();
        // A wait can end early, through a notification or without cause, so the loop works out the
        // remaining time again and does not trust the wake-up.
        if (left > 0) {
            changed_.wait_for(lock, std::chrono::milliseconds(left));
            continue;
        }
        timer_deadline_ms_ = 0;
        // The number ties the deadline to its own search, so a later search is not cut short and
        // an engine since replaced is not called. The lock is kept through the stop, so the search
        // cannot be marked finished between test and call.
        if (searching_ && timer_search_ == search_number_ && timer_engine_) timer_engine_->stop();
    }
}
