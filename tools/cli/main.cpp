/*
 * Runs the command line: each setup in the command table adds its subcommand to the parser, and
 * parsing then calls the chosen command's callback, so the command's work happens inside parse.
 * Commands report through a shared exit status that main returns at the end: 2 for refused input,
 * 1 for work that failed, 0 otherwise. The helpers for checking files and numbers refuse bad input
 * with one line on standard error, before a command starts its work.
 */
#include "commands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "app/version.h"
#include "platform/regular_file.h"

namespace cli {

// The table is a local static, made at first use, so code running before main can reach it
// whatever order the files are initialised in.
std::vector<CommandSetup> &command_table() {
    static std::vector<CommandSetup> table;
    return table;
}

// One value for the whole run: the last assignment wins, and a command that sets nothing ends with
// 0.
int &exit_status() {
    static int status = 0;
    return status;
}

// Only prints and sets the status; the caller has to return by itself.
void fail_input(const std::string &message) {
    std::cerr << message << '\n';
    exit_status() = 2;
}

bool readable_file(const std::string &command, const std::string &path) {
    std::string why;
    const int fd = open_regular_file(path, why);
    if (fd < 0) {
        fail_input(command + ": cannot read " + path + ": " + why);
        return false;
    }
    ::close(fd);
    return true;
}

// Creates and changes nothing. The first reason that applies is the one reported, and the later
// tests rely on the earlier ones having failed.
bool writable_file(const std::string &command, const std::string &path, bool overwrite) {
    // "out/a.bin" gives "out/", "/a.bin" gives "/" and a bare "a.bin" gives the current folder.
    const std::string folder = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/') + 1);
    struct stat st {};
    const bool exists = !path.empty() && ::stat(path.c_str(), &st) == 0;
    std::string why;
    if (path.empty()) why = "no file name";
    else if (exists && S_ISDIR(st.st_mode)) why = "is a folder";
    else if (exists && !S_ISREG(st.st_mode)) why = "not a regular file";
    else if (exists && !overwrite) why = "the file exists (--force replaces it)";
    else if (exists && ::access(path.c_str(), W_OK) != 0) why = "permission denied";
    else if (!exists && (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) why = "no folder " + folder;
    else if (!exists && ::access(folder.c_str(), W_OK) != 0) why = "cannot write in the folder " + folder;
    if (why.empty()) return true;
    fail_input(command + ": cannot write " + path + ": " + why);
    return false;
}

CLI::Validator number_in(double min, double max) {
    char range[64];
    std::snprintf(range, sizeof range, "a number from %g to %g", min, max);
    const std::string description = range;
    return CLI::Validator(
        [min, max, description](std::string &text) -> std::string {
            char *end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            // strtod stops at the first character it cannot use, so "0.5x" is refused here instead
            // of being read as 0.5.
            const bool whole = !text.empty() && end && *end == '\0';
            // NaN compares false with both bounds and would pass them, hence isfinite. A returned
            // text is the error; an empty one accepts the value.
            if (!whole || !std::isfinite(v) || v < min || v > max) return text + " is not " + description;
            return {};
        },
        description);
}

}  // namespace cli

namespace {

// The first word that names no subcommand, when the command line starts
// with one; empty otherwise.
std::string unknown_subcommand(CLI::App &app, int argc, char **argv) {
    if (argc < 2 || argv[1][0] == '-') return {};
    // The empty filter asks for all subcommands; without an argument the call would give only
    // those already parsed.
    for (const CLI::App *sub : app.get_subcommands({}))
        if (sub->check_name(argv[1])) return {};
    return argv[1];
}

}  // namespace

int main(int argc, char **argv) {
    CLI::App app{"Tarnwick International: international draughts engine, headless"};
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("tarnwick-cli ") + VERSION_TEXT);
    for (auto &setup : cli::command_table()) setup(app);
    const std::string unknown = unknown_subcommand(app, argc, argv);
    if (!unknown.empty()) {
        std::cerr << "tarnwick-cli: unknown subcommand \"" << unknown << "\" (tarnwick-cli --help lists them)\n";
        return 2;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        // CLI11 throws for --help and --version too, with exit code 0; app.exit prints their text.
        if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
        const bool in_subcommand = argc > 1 && argv[1][0] != '-';
        std::cerr << e.what() << " (see tarnwick-cli " << (in_subcommand ? std::string(argv[1]) + " " : "")
                  << "--help)\n";
        return 2;
    } catch (const std::bad_alloc &) {
        // A command whose data does not fit (a huge training file, a large
        // solve) ends with a message instead of an abort.
        std::cerr << "tarnwick-cli " << argv[1] << ": not enough memory\n";
        return 1;
    } catch (const std::exception &e) {
        std::cerr << "tarnwick-cli " << argv[1] << ": " << e.what() << '\n';
        return 1;
    }
    return cli::exit_status();
}
