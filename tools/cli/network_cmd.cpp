// tarnwick-cli network init: writes an untrained network of small random
// parameters, for tests and speed measurements (it does not play well).
// tarnwick-cli network train: trains a network on training files.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "engine_setup.h"
#include "eval/network_file.h"
#include "eval/network_init.h"
#include "training/engine_player.h"
#include "training/network_trainer.h"
#include "training_files.h"

namespace {

// These defaults hold when the options are not given, so two plain runs use the same seed.
struct InitOptions {
    std::uint64_t seed = 1;
    NetworkSize size;
    std::string out;
    bool force = false;
};

void init(const InitOptions &o) {
    // A path refused here ends with status 2; a write that fails afterwards ends with status 1.
    if (!cli::writable_file("network init", o.out, o.force)) return;
    if (!write_network(o.out, random_network(o.seed, o.size))) {
        std::cerr << "network init: cannot write " << o.out << '\n';
        cli::exit_status() = 1;
        return;
    }
    std::cout << "wrote " << o.out << " (untrained, " << network_size_text(o.size) << ", seed " << o.seed << ")\n";
}

// --width and --hidden: the sums per point of view and the hidden units.
void add_size_options(CLI::App *cmd, NetworkSize &size, CLI::Option *&width, CLI::Option *&hidden) {
    width = cmd->add_option("--width", size.width, "First-layer sums per point of view")
                ->check(CLI::IsMember({32, 64, 128, 256}))
                ->capture_default_str();
    hidden = cmd->add_option("--hidden", size.hidden, "Hidden units")
                 ->check(CLI::IsMember({8, 16, 32}))
                 ->capture_default_str();
}

// What the train options fill in. `options` also carries plain pointers to a starting network and
// to comparison weights; train sets them to objects of its own, so they mean nothing after it
// returns.
struct TrainCommand {
    NetworkTrainOptions options;
    std::vector<std::string> data;
    std::string init, out, compare;
    CLI::Option *width = nullptr, *hidden = nullptr;  // given or not
};

// Needs the counts and the loss before training, which train_network fills in; see the epoch
// callback in train for when it is printed.
void print_report(const NetworkTrainReport &r) {
    std::printf("network train: %ld positions (%ld quiet: %ld fitted, %ld held out), K %.5f\n", r.positions, r.quiet,
                r.fitted, r.held_out, r.scale);
    std::printf("network train: held-out loss %.6f before\n", r.held_out_loss_before);
}

void print_check(const QuantisationCheck &c) {
    std::printf("network train: quantised: held-out loss %.6f; against the float network over %ld positions: "
                "mean difference %.2f, worst %.1f evaluation units\n",
                c.loss, c.positions, c.mean_difference, c.worst_difference);
}

// Checks the paths first, then loads the starting network and the weights, then the training
// files, and only then trains, so that a mistyped name is reported before the long work. Refused
// input ends with status 2, a failed write of the result with status 1.
void train(TrainCommand &t) {
    const char *command = "network train";
    if (!t.init.empty() && !cli::readable_file(command, t.init)) return;
    if (!t.compare.empty() && !cli::readable_file(command, t.compare)) return;
    // Tested before training, as otherwise an output path that cannot be written would show only
    // after all the epochs.
    if (!cli::writable_file(command, t.out)) return;
    // Started before anything is loaded, so the total printed at the end includes reading the
    // files.
    const auto start = std::chrono::steady_clock::now();
    Network init;
    std::string reason;
    if (!t.init.empty() && !read_network(t.init, init, reason))
        return cli::fail_input(std::string(command) + ": cannot use network " + t.init + ": " + reason);
    // Null stands for no starting network. The pointer refers to the local above, which has to
    // outlive the call of train_network.
    t.options.init = t.init.empty() ? nullptr : &init;
    // A network to start from brings its sizes, unless they are given.
    if (t.options.init && t.width->count() == 0) t.options.size.width = init.size.width;
    // count() tells a size typed by the user from a default. Starting from a network of width 128
    // with only --hidden 16 given, the width becomes 128 and the hidden size stays 16.
    if (t.options.init && t.hidden->count() == 0) t.options.size.hidden = init.size.hidden;
    cli::init_data();  // the main log, where weights that cannot be read are reported
    std::shared_ptr<const EvalWeights> compare;
    if (!t.compare.empty() && !(compare = read_normalised_weights(t.compare, cli::main_log())))
        return cli::fail_input(std::string(command) + ": cannot read the weights " + t.compare);
    // Null when no weights are compared; `compare` keeps the object alive through the training.
    t.options.compare = compare.get();
    std::vector<TrainingRecord> records;
    if (!cli::read_training_files(command, t.data, records)) return;
    NetworkTrainReport report;
    Network net;
    // The report is printed at the first epoch, so that its figures stand above the epoch lines.
    // This relies on train_network filling them in before it calls on_epoch.
    bool printed = false;
    const auto on_epoch = [&](const NetworkEpoch &e) {
        if (!printed) print_report(report);
        printed = true;
        std::printf("network train: epoch %d: fitted loss %.6f, held-out loss %.6f (%.1f s)\n", e.epoch,
                    e.fitted_loss, e.held_out_loss, e.seconds);
        // Shows each epoch as it ends even when the output goes to a pipe or a file, where stdio
        // would hold it back.
        std::fflush(stdout);
    };
    if (!train_network(t.options, records, net, report, reason, on_epoch))
        return cli::fail_input(std::string(command) + ": " + reason);
    // Covers a training that returned without calling on_epoch.
    if (!printed) print_report(report);
    // Has to follow train_network: the check compares the quantised network with the float one it
    // came from.
    print_check(report.check);
    if (compare)
        std::printf("network train: the pattern evaluation of %s: held-out loss %.6f\n", t.compare.c_str(),
                    report.compared_loss);
    if (!write_network(t.out, net)) {
        std::cerr << command << ": cannot write " << t.out << '\n';
        cli::exit_status() = 1;
        return;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("network train: wrote %s (%s) in %.1f s\n", t.out.c_str(), network_size_text(net.size).c_str(), seconds);
}

// The parser keeps references to the fields it fills, so they must live until parsing is over; the
// shared pointer captured by the callback sees to that.
void add_train(CLI::App *network) {
    auto t = std::make_shared<TrainCommand>();
    NetworkTrainOptions &o = t->options;
    auto *cmd = network->add_subcommand("train", "Train a network on training files");
    // One or more files may follow a single --data; -1 sets no upper limit.
    cmd->add_option("--data", t->data, "Training files")->required()->expected(1, -1);
    cmd->add_option("--out", t->out, "Network file to write")->required();
    cmd->add_option("--init", t->init, "Network to start from (default: random parameters from the seed)");
    add_size_options(cmd, o.size, t->width, t->hidden);
    cmd->add_option("--epochs", o.epochs, "Passes over the data")->check(CLI::Range(1, 1000))->capture_default_str();
    cmd->add_option("--rate", o.rate, "Adam's step size, falling to a tenth over the epochs")
        ->check(cli::number_in(1e-7, 1))
        ->capture_default_str();
    cmd->add_option("--batch", o.batch, "Positions a step")->check(CLI::Range(1, 1000000))->capture_default_str();
    cmd->add_option("--score-share", o.score_share, "Share of the search score in the target (0..1)")
        ->check(cli::number_in(0, 1))
        ->capture_default_str();
    // Both ends are allowed, so 0 is accepted as well as 0.5.
    cmd->add_option("--holdout", o.holdout, "Share of the games held out (0..0.5)")
        ->check(cli::number_in(0, 0.5))
        ->capture_default_str();
    cmd->add_option("--compare", t->compare, "Weights file whose static score's held-out loss is reported beside");
    cmd->add_option("--seed", o.seed, "Seed of the start, the hold-out choice and the order")->capture_default_str();
    cmd->add_option("--threads", o.threads, "Threads (the file does not depend on them)")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    cmd->callback([t] { train(*t); });
}

cli::RegisterCommand reg([](CLI::App &app) {
    auto *network = app.add_subcommand("network", "Network evaluation files");
    network->require_subcommand(1);
    auto o = std::make_shared<InitOptions>();
    auto *init_cmd = network->add_subcommand(
        "init", "Write an untrained network of random parameters (for tests and benchmarks, not for play)");
    init_cmd->add_option("--seed", o->seed, "Seed of the random parameters")->capture_default_str();
    // add_size_options hands the options back for callers that ask whether a size was given; init
    // does not, as the defaults serve it.
    CLI::Option *width = nullptr, *hidden = nullptr;
    add_size_options(init_cmd, o->size, width, hidden);
    init_cmd->add_option("--out", o->out, "File to write")->required();
    init_cmd->add_flag("--force", o->force, "Replace the file when it exists");
    init_cmd->callback([o] { init(*o); });
    add_train(network);
});

}  // namespace
