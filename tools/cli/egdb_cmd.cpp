// tarnwick-cli egdb solve | check | value: our own endgame values.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "commands.h"
#include "egdb_read_cmd.h"
#include "egdb_resolve_cmd.h"
#include "egdb_write_cmd.h"
#include "engine_setup.h"
#include "egdbsolve/check_run.h"
#include "egdbsolve/slice_catalogue.h"
#include "egdbsolve/solve_run.h"
#include "egdbsolve/value_report.h"

namespace {

// Bad input goes to cli::fail_input, which reports the error and sets exit status 2; a run that
// started and failed prints its error here and sets 1. Any other status leaves the exit status
// untouched.
void solve(const SolveOptions &o) {
    std::string error;
    const SolveStatus status = run_solve(o, stdout, stderr, error);
    if (status == SOLVE_BAD_INPUT) return cli::fail_input(error);
    if (status == SOLVE_FAILED) {
        std::fprintf(stderr, "%s\n", error.c_str());
        cli::exit_status() = 1;
    }
}

// The error text is shown only for bad input. An inconsistent folder just sets exit status 1 here,
// since run_check is handed both output streams for its own report.
void check(const std::string &folder, int jobs, const std::vector<std::string> &only) {
    std::string error;
    const CheckStatus status = run_check(folder, jobs, stdout, stderr, error, only);
    if (status == CHECK_BAD_INPUT) return cli::fail_input(error);
    if (status == CHECK_INCONSISTENT) cli::exit_status() = 1;
}

struct ValueOptions {
    std::string folder, fen;
};

// hardware_concurrency may return 0 when the number of threads is not known; the maximum with 1u
// turns that into one job. The literal must be unsigned, because std::max takes two arguments of
// the same type.
int default_jobs() { return std::max(1u, std::thread::hardware_concurrency()); }

// CLI11 writes the parsed values through references into the option objects, and the callbacks run
// during parsing, after this lambda has returned. The objects are therefore held by shared_ptr,
// and each callback captures its own copy of the pointer; a local captured by reference would be
// gone by then.
cli::RegisterCommand reg([](CLI::App &app) {
    auto *egdb = app.add_subcommand("egdb", "Solve, check, write and read endgame databases");
    // Exactly one subcommand must follow, so a bare "egdb" is a usage error.
    egdb->require_subcommand(1);
    add_egdb_write_commands(*egdb);
    add_egdb_read_commands(*egdb);
    add_egdb_resolve_command(*egdb);

    auto solve_options = std::make_shared<SolveOptions>();
    // The default stands in the bound object, so it stays in force when --jobs is not given.
    solve_options->jobs = default_jobs();
    auto *s = egdb->add_subcommand("solve", "Solve every slice of 2 to n pieces into raw value files");
    s->add_option("--pieces", solve_options->pieces, "Largest number of pieces (2 to 6)")->required();
    s->add_option("--out", solve_options->folder, "Folder of the raw files")->required();
    s->add_option("--jobs", solve_options->jobs, "Threads");
    s->add_option("--memory", solve_options->memory_mb, "Memory limit in MB (0: none)");
    s->add_option("--material", solve_options->material,
                  "Solve only this material of --pieces pieces (2211: black men, black kings, white men, white "
                  "kings), once the materials it leads to are solved");
    auto list = std::make_shared<bool>(false);
    s->add_flag("--list", *list, "Print the materials of --pieces pieces in solving order, one a line, and stop");
    s->add_flag("--progress", solve_options->progress, "Progress lines on stderr");
    s->add_flag("--low-memory", solve_options->low_memory,
                "Solve every material in the low-memory mode (no distance lists, successors mapped)");
    // With --list nothing is solved, yet --out must still be given, as it is a required option.
    s->callback([solve_options, list] {
        if (!*list) return solve(*solve_options);
        // The listing does not go through run_solve, so it checks the range itself: --pieces 7
        // ends in fail_input before a material is printed.
        if (solve_options->pieces < 2 || solve_options->pieces > 6) return cli::fail_input("egdb solve: --pieces must be 2 to 6");
        for (const Material &m : materials_with(solve_options->pieces)) std::printf("%s\n", material_name(m).c_str());
    });

    auto check_folder = std::make_shared<std::string>();
    auto check_jobs = std::make_shared<int>(default_jobs());
    auto *c = egdb->add_subcommand("check", "Re-derive every stored value from its successors");
    c->add_option("folder", *check_folder, "Folder of the raw files")->required();
    c->add_option("--jobs", *check_jobs, "Threads");
    // A vector takes one entry for each use of --material; without the option it goes to run_check
    // empty.
    auto check_only = std::make_shared<std::vector<std::string>>();
    c->add_option("--material", *check_only, "Check only this material (black men, black kings, white men, white kings: 2211); repeatable");
    c->callback([check_folder, check_jobs, check_only] { check(*check_folder, *check_jobs, *check_only); });

    auto value_options = std::make_shared<ValueOptions>();
    auto *v = egdb->add_subcommand("value", "The value of a position and of each of its moves");
    v->add_option("folder", value_options->folder, "Folder of the raw files")->required();
    v->add_option("fen", value_options->fen, "Position as FEN")->required();
    v->callback([value_options] {
        Position p;
        int side = WHITE;
        // The position is parsed here to refuse a bad FEN with this command's name in the message;
        // run_value then gets the text, not p. The last argument lets a side without pieces
        // through.
        if (!cli::read_position("egdb value", value_options->fen, p, side, false)) return;
        std::string error;
        if (!run_value(value_options->folder, value_options->fen, stdout, error)) cli::fail_input(error);
    });
});

}  // namespace
