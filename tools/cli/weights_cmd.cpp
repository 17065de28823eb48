// tarnwick-cli weights init [<file>]: writes the hand-set baseline weights.

#include <iostream>
#include <memory>
#include <string>

#include "commands.h"
#include "eval/baseline_weights.h"

static cli::RegisterCommand reg([](CLI::App &app) {
    auto *weights = app.add_subcommand("weights", "Evaluation weights files");
    weights->require_subcommand(1);
    auto *init = weights->add_subcommand("init", "Write the baseline weights file (pattern weights all 0)");
    auto path = std::make_shared<std::string>(WEIGHTS_FILE_NAME);
    auto force = std::make_shared<bool>(false);
    init->add_option("file", *path, "file to write")->capture_default_str();
    init->add_flag("--force", *force, "Replace the file when it exists");
    init->callback([path, force] {
        // The engine loads weights.bin from the working folder first: a
        // trained file there must not be lost to a stray init.
        if (!cli::writable_file("weights init", *path, *force)) return;
        if (save_weights(*path, baseline_weights()) != 0) {
            std::cerr << "weights init: cannot write " << *path << '\n';
            cli::exit_status() = 1;
            return;
        }
        std::cout << "wrote " << *path << '\n';
    });
});
