#pragma once
// An engine of another program that speaks the Hub protocol, run as a child
// process behind the same interface as the built-in engine. An engine that
// exits, closes its output, writes garbage, plays an illegal move or does
// not answer `stop` in time is ended; the search it ran is called back with
// the failure, which names the engine and what it did.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hub/hub_param.h"
#include "platform/child_process.h"
#include "platform/line_reader.h"
#include "search/engine_interface.h"

struct HubClientConfig {
    std::vector<std::string> command;  // the program and its arguments
    std::vector<std::pair<std::string, std::string>> params;  // set before `init`
    int start_timeout_ms = 10000;   // for the greeting up to `wait`
    int init_timeout_ms = 300000;   // for `ready`
    bool greeting_only = false;     // stop after the greeting (id and parameters): no set-param, no init
    int stop_timeout_ms = 2000;     // from `stop` to `done`
    int poll_ms = 20;               // how often the reader looks at its deadlines
};

class HubClient final : public EngineInterface {
public:
    // Runs the engine and greets it; null with the reason in `error`.
    static std::unique_ptr<HubClient> start(const HubClientConfig &config, std::string &error);
    // Says `quit`, gives the engine a moment to go, then ends it. A search
    // still running is called back with a failure first.
    ~HubClient() override;

    bool go(SearchTask task, SearchCallbacks callbacks) override;
    void stop() override;
    void ponder_hit() override;
    void wait() override;
    bool searching() const override;
    void new_game() override;

    // The engine's name from its `id` line (the program's until then).
    std::string name() const override;
    // The version and author of its `id` line; "" when it gave none.
    std::string version() const;
    std::string author() const;
    // It announced a `ponder` parameter: it takes `go ponder`.
    bool can_ponder() const override;
    // The parameters the engine offered.
    const std::vector<HubParam> &params() const { return params_; }
    // What went wrong, naming the engine; empty while it works.
    std::string failure() const;

private:
    explicit HubClient(const HubClientConfig &config);
    bool greet(std::string &error);
    bool expect(const std::string &command, int timeout_ms, std::string &error);
    void read_lines();
    void run_pending();
    void take_line(const std::string &text);
    void look_at_deadlines();
    void fail(const std::string &what);
    void take_info(const HubLine &line);
    void take_done(const HubLine &line);
    bool send(const std::string &line);
    void finish(SearchOutcome outcome);
    void run_later(std::function<void()> work);

    HubClientConfig config_;
    ChildProcess child_;
    LineReader reader_;
    std::vector<HubParam> params_;
    std::thread thread_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string name_, version_, author_;
    std::string failure_;
    bool quit_ = false;
    bool busy_ = false;
    SearchCallbacks callbacks_;
    Position root_;
    Colour side_ = WHITE;
    SearchInfo last_info_;
    bool has_info_ = false;
    std::int64_t started_ms_ = 0;
    std::int64_t think_deadline_ms_ = 0;  // 0: none; stop is sent then
    std::int64_t stop_deadline_ms_ = 0;   // 0: no stop pending
    std::int64_t hard_ms_ = 0;            // the running search's limit before it is stopped; 0: none
    bool pondering_ = false;              // a ponder search before its hit
    Move ponder_reply_;
    bool has_ponder_reply_ = false;
    Position ponder_from_;  // the position the last ponder move answers
    std::vector<std::function<void()>> later_;  // callbacks to run on the reader's thread
};

// Splits a command given as one text at its blanks (no shell: no quoting,
// no variables).
std::vector<std::string> split_command(const std::string &text);
