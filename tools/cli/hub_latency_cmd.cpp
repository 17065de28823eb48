// tarnwick-cli hub-latency: how fast a Hub engine answers, measured through
// the Hub client: from go to its first report, and from stop to its move.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "commands.h"
#include "hub/hub_client.h"

namespace {

struct HubLatencyOptions {
    std::string engine;
    std::vector<std::string> params;
    int runs = 20;
    int search_ms = 500;
};

std::int64_t now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One entry in each list per successful run, pushed together by measure_once, so both lists have
// the same length.
struct Times {
    std::vector<double> first_info_ms, stop_ms;
};

// Takes its own copy to sort. The list must not be empty, since front, back and the middle element
// are read unchecked. With an even count the median is the upper of the two middle values: 20 runs
// give v[10], the eleventh smallest.
void print_times(const char *what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::printf("%s: median %.2f ms, min %.2f ms, max %.2f ms over %zu searches\n", what, v[v.size() / 2], v.front(),
                v.back(), v.size());
}

// One analysis of the start position, stopped after `search_ms`.
bool measure_once(HubClient &hub, int search_ms, Times &t) {
    // The callbacks below capture these locals by reference, so this function must not return
    // while one of them can still run.
    std::mutex m;
    std::condition_variable cv;
    std::int64_t first_info = 0, done = 0;
    std::string failure;
    SearchTask task;
    task.position = start_position();
    task.side = WHITE;
    task.limits = fixed_depth_limits(0);
    task.limits.search_forced = true;
    SearchCallbacks callbacks;
    callbacks.on_info = [&](const SearchInfo &) {
        std::lock_guard<std::mutex> lock(m);
        // Later reports leave the time alone; zero doubles as the mark for "no report yet".
        if (!first_info) first_info = now_us();
    };
    callbacks.on_done = [&](const SearchOutcome &o) {
        std::lock_guard<std::mutex> lock(m);
        done = now_us();
        failure = o.failure;
    };
    // The clock is read before the request goes out, so the cost of sending it counts towards the
    // engine's answer time.
    const std::int64_t go = now_us();
    if (!hub.go(std::move(task), std::move(callbacks))) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(search_ms));
    const std::int64_t stop = now_us();
    hub.stop();
    // Without this wait `done` and `failure` would be read before the answer to the stop has
    // arrived.
    hub.wait();
    // A run without a report has no first-info time to record, so it fails even when the engine
    // itself named no failure.
    if (!failure.empty() || !first_info) {
        std::fprintf(stderr, "hub-latency: %s\n", failure.empty() ? "no report before stop" : failure.c_str());
        return false;
    }
    // Microseconds to milliseconds: a go at 1000000 and a first report at 1012500 give 12.5 ms.
    t.first_info_ms.push_back(static_cast<double>(first_info - go) / 1000.0);
    t.stop_ms.push_back(static_cast<double>(done - stop) / 1000.0);
    return true;
}

void hub_latency(const HubLatencyOptions &o) {
    HubClientConfig config;
    config.command = split_command(o.engine);
    for (const std::string &p : o.params) {
        // The first '=' splits, so "a=b=c" sets a to "b=c" and "a=" sets an empty value; "=b" has
        // no name and is refused.
        const std::size_t eq = p.find('=');
        if (eq == std::string::npos || eq == 0) return cli::fail_input("hub-latency: a parameter is name=value");
        config.params.emplace_back(p.substr(0, eq), p.substr(eq + 1));
    }
    std::string error;
    auto hub = HubClient::start(config, error);
    if (!hub) {
        std::fprintf(stderr, "hub-latency: %s\n", error.c_str());
        cli::exit_status() = 1;
        return;
    }
    Times t;
    // The first failed run ends the command with status 1 and without any figures, so printed
    // times cover the full number of runs. The range on --runs keeps the lists from being empty.
    for (int i = 0; i < o.runs; ++i)
        if (!measure_once(*hub, o.search_ms, t)) {
            cli::exit_status() = 1;
            return;
        }
    std::printf("engine %s\n", hub->name().c_str());
    print_times("go to first info", t.first_info_ms);
    print_times("stop to done", t.stop_ms);
}

cli::RegisterCommand reg([](CLI::App &app) {
    auto o = std::make_shared<HubLatencyOptions>();
    auto *cmd = app.add_subcommand("hub-latency", "Time a Hub engine from go to its first report and from stop to its move");
    cmd->add_option("--engine", o->engine, "The engine's program and arguments (no shell)")->required();
    cmd->add_option("--param", o->params, "A parameter name=value to set (repeatable)");
    cmd->add_option("--runs", o->runs, "Searches to time")->check(CLI::Range(1, 10000));
    cmd->add_option("--search-ms", o->search_ms, "Milliseconds each search runs before the stop")
        ->check(CLI::Range(1, 600000));
    cmd->callback([o] { hub_latency(*o); });
});

}  // namespace
