#pragma once
// Our engine as a Hub engine: one session of the protocol, fed line by line
// from the interface. Answers and the reports of a running search go to the
// output function, one line a call, from the caller's thread or the
// engine's (never two at once).

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "hub/hub_level.h"
#include "hub/hub_param.h"
#include "search/engine.h"

// The level until the interface sends one: a second a move.
inline HubLevel default_level() {
    HubLevel l;
    l.move_time_s = 1.0;
    return l;
}

struct HubIdentity {
    std::string name, version, author, country;
};

// The engine a session searches with, made from the parameters at `init`.
struct HubEngine {
    Engine *engine = nullptr;
    std::function<void()> on_start;  // at the start of every search, on the engine's thread
};
// Makes (or remakes) the engine; false with the reason in `error`.
using HubPrepare = std::function<bool(const std::vector<HubParam> &params, HubEngine &engine, std::string &error)>;
using HubOutput = std::function<void(const std::string &line)>;

class HubSession {
public:
    HubSession(HubIdentity identity, std::vector<HubParam> params, HubPrepare prepare, HubOutput output);
    // Ends a running search first.
    ~HubSession();
    HubSession(const HubSession &) = delete;
    HubSession &operator=(const HubSession &) = delete;

    // Takes one line of the interface; false once the session is over (`quit`).
    bool handle(std::string_view text);
    // The interface is gone: stops a running search and waits for it.
    void end();
    bool searching() const;

private:
    enum class Hold { NONE, UNTIL_STOP, UNTIL_PONDER_HIT };
    void command(const HubLine &line);
    void command_while_searching(const HubLine &line);
    void greet();
    void set_param(const HubLine &line);
    bool init();
    void set_position(const HubLine &line);
    void set_level(const HubLine &line);
    void go(const HubLine &line);
    void stop();
    void ponder_hit();
    void new_game();
    void search_done(const SearchOutcome &outcome);
    void info(const SearchInfo &info);
    void send(const std::string &line);
    void error(const std::string &message);
    void release_held_done();
    void run_timer();

    HubIdentity identity_;
    std::vector<HubParam> params_;
    HubPrepare prepare_;
    HubOutput output_;
    HubEngine engine_;
    bool ready_ = false;  // the engine is made from the current parameters

    // The next search.
    Position position_;
    Colour side_ = WHITE;
    std::vector<GamePosition> history_;
    HubLevel level_ = default_level();
    double planned_time_s_ = 0;  // the move's time of a ponder search after its hit

    mutable std::mutex mutex_;  // the fields below and the output
    std::condition_variable changed_;
    bool searching_ = false;
    Hold hold_ = Hold::NONE;
    std::string held_done_;  // a finished search's done line, kept until stop or ponder-hit
    bool sent_info_ = false;
    int last_info_score_ = 0;
    int last_info_depth_ = 0;
    std::uint64_t search_number_ = 0;  // counts the searches started
    // The move's time of a ponder search after its hit: the search it
    // belongs to and when it ends (0: none).
    std::uint64_t timer_search_ = 0;
    std::int64_t timer_deadline_ms_ = 0;
    Engine *timer_engine_ = nullptr;
    bool timer_quit_ = false;
    std::thread timer_;
};

// The score of a report in men, from the side to move's point of view
// ("0.35", "-1.20").
std::string hub_score_text(int black_score, Colour side);
