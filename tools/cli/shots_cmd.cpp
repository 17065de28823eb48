// tarnwick-cli shots: how many positions of a shot table the engine solves
// within budgets of time and of nodes.

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/folders.h"
#include "board/move_text.h"
#include "commands.h"
#include "engine_setup.h"
#include "eval/program_network.h"
#include "eval/program_weights.h"
#include "search/engine.h"
#include "training/engine_player.h"
#include "training/shot_run.h"
#include "training/shot_suite.h"

namespace {

struct ShotsOptions {
    std::string file;
    std::string weights;  // empty: the program's weights file
    std::vector<double> times{0.1, 0.5, 2.0};
    std::vector<std::uint64_t> nodes{100000, 1000000, 5000000};
    int hash = 64;
    cli::EvalChoice eval;
};

// Shortens a count only when nothing is lost: 5000000 gives 5M, 1500000 is no whole number of
// millions and gives 1500k, and 1234 stays 1234. Two different budgets therefore cannot share a
// label.
std::string node_label(std::uint64_t n) {
    if (n >= 1000000 && n % 1000000 == 0) return std::to_string(n / 1000000) + "M";
    if (n >= 1000 && n % 1000 == 0) return std::to_string(n / 1000) + "k";
    return std::to_string(n);
}

// The %g format drops trailing zeros, so 0.5 gives 0.5s and 2.0 gives 2s.
std::string time_label(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%gs", t);
    return text;
}

// The budgets in opt must be the lists that run_shot was given, in the same order, because the
// solved flags are matched to them by index.
void print_outcome(int number, const ShotEntry &shot, const ShotOutcome &o, const ShotsOptions &opt) {
    char best[96] = "";
    move_notation(shot.position, o.best, shot.side, best);
    std::printf("%3d line %-4d key %-7s best %-7s %+5d d%-2d ", number, shot.line, shot.key_text.c_str(), best,
                o.score, o.depth);
    for (std::size_t i = 0; i < opt.times.size(); ++i)
        std::printf(" %s:%c", time_label(opt.times[i]).c_str(), o.solved_in_seconds[i] ? 'Y' : '-');
    for (std::size_t i = 0; i < opt.nodes.size(); ++i)
        std::printf(" %s:%c", node_label(opt.nodes[i]).c_str(), o.solved_in_nodes[i] ? 'Y' : '-');
    // A found depth of 0 means that there is nothing to report. The time uses a negative value for
    // that, as 0 seconds can be a real measurement.
    if (o.found_depth > 0) std::printf("  found d%d %llu nodes", o.found_depth, static_cast<unsigned long long>(o.found_nodes));
    if (o.found_seconds >= 0) std::printf("  found %.3f s", o.found_seconds);
    std::printf("\n");
    std::fflush(stdout);
}

// A budget of 0 on the command line means "none", so --nodes 0 leaves an empty list and the run is
// measured by time alone.
template <typename T>
void drop_zeros(std::vector<T> &budgets) {
    std::erase_if(budgets, [](T b) { return b <= 0; });
}

// Takes the options by value because it removes entries from the budget lists. That must happen
// first: the budgets, the counters and the printed columns all use the same indexes.
void run_shots(ShotsOptions opt) {
    drop_zeros(opt.times);
    drop_zeros(opt.nodes);
    std::vector<std::string> errors;
    const std::vector<ShotEntry> shots = read_shot_suite_file(opt.file, errors);
    // All faults are printed before the table is refused, so they can be corrected in one go. A
    // single fault stops the run, since counts over part of a table could not be compared with
    // others.
    for (const std::string &e : errors) std::cerr << "shots: " << e << '\n';
    if (!errors.empty()) return cli::fail_input("shots: the table has faults");
    init_data_folder();  // the main log, where weights that cannot be read are reported
    bool ok = true;
    // A null network is a valid answer and means that the weights evaluate; ok alone tells whether
    // the choice failed.
    const std::shared_ptr<const Network> network = cli::chosen_network("shots", opt.eval, ok);
    if (!ok) return;
    const std::string path = opt.weights.empty() ? program_weights_path() : opt.weights;
    // The weights are loaded with a network chosen as well, because the engine's configuration is
    // built from them. An unreadable weights file therefore ends the command in both cases.
    auto weights = read_normalised_weights(path, cli::main_log());
    if (!weights) {
        std::cerr << "shots: cannot load the weights file " << path << '\n';
        cli::exit_status() = 1;
        return;
    }
    EngineConfig config = single_thread_config(weights, opt.hash);
    config.network = network;
    Engine engine(std::move(config));
    engine.apply_settings();
    const ShotBudgets budgets{opt.times, opt.nodes};
    // One counter per budget left after the zeros were dropped, all starting at 0.
    std::vector<int> by_time(opt.times.size()), by_nodes(opt.nodes.size());
    for (std::size_t k = 0; k < shots.size(); ++k) {
        // The same engine serves the whole table, so the weights and the network are loaded once.
        const ShotOutcome o = run_shot(engine, shots[k], budgets);
        print_outcome(static_cast<int>(k + 1), shots[k], o, opt);
        // A solved flag adds 1 or 0 to its budget's counter.
        for (std::size_t i = 0; i < by_time.size(); ++i) by_time[i] += o.solved_in_seconds[i];
        for (std::size_t i = 0; i < by_nodes.size(); ++i) by_nodes[i] += o.solved_in_nodes[i];
    }
    const int n = static_cast<int>(shots.size());
    // Names the evaluation that was really used: a network goes before the weights, and without a
    // file of its own the program's network path is shown.
    const std::string evaluation =
        network ? "network " + (opt.eval.network_file.empty() ? program_network_path() : opt.eval.network_file)
                : "weights " + path;
    std::printf("shots: %d positions, %s, one thread, %d MB table\n", n, evaluation.c_str(), opt.hash);
    for (std::size_t i = 0; i < by_time.size(); ++i)
        std::printf("solved within %s: %d of %d\n", time_label(opt.times[i]).c_str(), by_time[i], n);
    for (std::size_t i = 0; i < by_nodes.size(); ++i)
        std::printf("solved within %s nodes: %d of %d\n", node_label(opt.nodes[i]).c_str(), by_nodes[i], n);
}

cli::RegisterCommand reg([](CLI::App &app) {
    auto o = std::make_shared<ShotsOptions>();
    auto *sub = app.add_subcommand(
        "shots", "Count the positions of a shot table whose key move the engine plays within each budget");
    sub->add_option("--file", o->file, "The shot table (<FEN> | <key move> | <note> per line)")->required();
    sub->add_option("--weights", o->weights, "Weights file to evaluate with (default: the program's)");
    // A list such as 0.1,0.5,2 gives three budgets and replaces the default ones. The check lets 0
    // through on purpose, as drop_zeros removes it later.
    sub->add_option("--times", o->times, "Time budgets in seconds, comma separated (0: none)")
        ->delimiter(',')
        ->check(CLI::NonNegativeNumber);
    sub->add_option("--nodes", o->nodes, "Node budgets, comma separated (0: none)")
        ->delimiter(',')
        ->check(CLI::NonNegativeNumber);
    sub->add_option("--hash", o->hash, "Transposition table size in MB")->check(CLI::Range(1, 65536));
    cli::add_eval_options(sub, o->eval);
    sub->callback([o] { run_shots(*o); });
});

}  // namespace
