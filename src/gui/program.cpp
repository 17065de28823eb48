/*
 * Runs the program from its command line, either for a user or as a single picture or benchmark
 * run. The options are read and checked first, then the display is examined, and only then are the
 * Qt application and the desktop made. Picture and benchmark runs return without entering the
 * event loop, while a normal run ends with the loop's status. Status 2 means a bad command line
 * and 1 a missing display or a picture that could not be written.
 */
#include "gui/program.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>

#include "app/settings_store.h"
#include "game/commands.h"
#include "gui/desktop.h"
#include "gui/engine_game_benchmark.h"
#include "gui/info_benchmark.h"
#include "gui/repaint_benchmark.h"
#include "gui/screenshot.h"

namespace {

// A value of 0, false or an empty string means that the option was not given; only the port starts
// from a real default.
struct ProgramOptions {
    bool server_switch = false;
    std::string screenshot;
    std::string fen;
    bool invert = false;
    int square_size = 0;
    int bench_repaints = 0;
    int bench_game_window = 0;  // moves a side
    double bench_ticks = 0;     // seconds
    double bench_engine_game = 0;  // seconds
    int dxp_port = DXP_DEFAULT_PORT;
};

void usage() {
    std::fprintf(stderr, "usage: tarnwick [-s]\n"
                         "       tarnwick --screenshot <file.png> [--fen <fen>] [--invert] [--square-size <n>]\n"
                         "       tarnwick --bench-repaint <count> [--square-size <n>] [--fen <fen>]\n"
                         "       tarnwick --bench-game-window <moves>\n"
                         "       tarnwick --bench-ticks <seconds> [--dxp-port <port>]\n"
                         "       tarnwick --bench-engine-game <seconds>\n");
}

// Gives no options for an unknown word, a missing value or a number out of range. When an option
// is repeated the last one counts.
std::optional<ProgramOptions> read_options(int argc, char **argv) {
    ProgramOptions o;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // An option that needs a value but stands last matches no branch and ends in the final
        // else. A value is taken as it stands, even when it looks like an option.
        const bool has_value = i + 1 < args.size();
        if (a == "-s") o.server_switch = true;
        else if (a == "--invert") o.invert = true;
        // Start-up changes the working folder: the name is taken from here.
        else if (a == "--screenshot" && has_value) o.screenshot = std::filesystem::absolute(args[++i]).string();
        else if (a == "--fen" && has_value) o.fen = args[++i];
        else if (a == "--square-size" && has_value) o.square_size = std::atoi(args[++i].c_str());
        else if (a == "--bench-repaint" && has_value) o.bench_repaints = std::atoi(args[++i].c_str());
        else if (a == "--bench-game-window" && has_value) o.bench_game_window = std::atoi(args[++i].c_str());
        else if (a == "--bench-ticks" && has_value) o.bench_ticks = std::atof(args[++i].c_str());
        else if (a == "--bench-engine-game" && has_value) o.bench_engine_game = std::atof(args[++i].c_str());
        else if (a == "--dxp-port" && has_value) o.dxp_port = std::atoi(args[++i].c_str());
        else return std::nullopt;
    }
    // atoi() and atof() give 0 for text that is not a number, so "--square-size abc" passes here
    // and counts as not given.
    if (o.square_size < 0 || o.square_size > 400 || o.bench_repaints < 0 || o.bench_game_window < 0 ||
        o.bench_ticks < 0 || o.bench_engine_game < 0 || o.dxp_port < 0 || o.dxp_port > 65535)
        return std::nullopt;
    return o;
}

bool benchmark(const ProgramOptions &o) { return o.bench_repaints > 0 || o.bench_game_window > 0 || o.bench_ticks > 0 || o.bench_engine_game > 0; }

// Why no window can be opened, or "" when a display seems to be there.
std::string missing_display() {
    // A chosen Qt platform or a Wayland display is accepted without a further check.
    if (std::getenv("QT_QPA_PLATFORM") || std::getenv("WAYLAND_DISPLAY")) return "";
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display) return "no display (DISPLAY is not set)";
    const std::string d = display;
    if (d[0] == ':') {
        // For ":1.0" the dot is at 2, so one character is taken, "1", and the socket looked for is
        // X1. For ":0" there is no dot, the length becomes huge and substr() stops at the end of
        // the string, giving "0".
        const std::string number = d.substr(1, d.find('.') - 1);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + number)) return "no X server on display " + d;
    }
    // A display with a host name before the colon, such as "host:0", is not checked.
    return "";
}

// The command-line choices of a screenshot or benchmark run, in memory only.
void apply_display_options(Desktop &d, const ProgramOptions &o) {
    if (o.invert) app_settings().invert_board = 1;
    if (!o.fen.empty()) paste_text(d.controller(), o.fen);
    if (o.square_size > 0) d.window().board().set_square_size(o.square_size);
    // Comes last, so that the layout is made with the new square size and orientation.
    if (o.square_size > 0 || o.invert) d.lay_out_beside_board();
}

int screenshot(Desktop &d, const ProgramOptions &o) {
    apply_display_options(d, o);
    // The picture shows what a user sees a moment after start-up: the status
    // and clock windows are filled by the periodic refresh.
    refresh_periodic_windows(d.controller());
    if (!save_window_picture(d, o.screenshot)) {
        std::fprintf(stderr, "tarnwick: cannot write %s\n", o.screenshot.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int run_tarnwick(int argc, char **argv) {
    // This reads the arguments before Qt sees them, so Qt's own options, such as -platform, are
    // refused as unknown.
    const std::optional<ProgramOptions> o = read_options(argc, argv);
    if (!o) {
        usage();
        return 2;
    }
    if (const std::string why = missing_display(); !why.empty()) {
        // A picture or benchmark run needs no visible window and goes on with the offscreen
        // platform; a normal run stops here.
        if (o->screenshot.empty() && !benchmark(*o)) {
            std::fprintf(stderr, "tarnwick: cannot open the window: %s\n", why.c_str());
            return 1;
        }
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // QApplication reads QT_QPA_PLATFORM while it is constructed, so the variable has to be set
    // before this.
    QApplication app(argc, argv);
    app.setApplicationName("Tarnwick International");
    app.setDesktopFileName("tarnwick");
    DesktopOptions options;
    options.server_switch = o->server_switch;
    options.quiet = !o->screenshot.empty() || benchmark(*o);
    options.dxp_port = o->dxp_port;
    // Declared after the application, so the desktop and its widgets are destroyed before it.
    std::unique_ptr<Desktop> desktop = Desktop::start(options);
    // Having no desktop is not treated as a failure: the program ends with status 0.
    if (!desktop) return 0;
    // Only the first run asked for takes place, in the order of these tests: "--bench-ticks 5
    // --bench-repaint 100" does the repaints alone. The position, square size and inversion take
    // effect only in picture and repaint runs.
    if (!o->screenshot.empty()) return screenshot(*desktop, *o);
    if (o->bench_repaints > 0) {
        apply_display_options(*desktop, *o);
        bench_repaint(*desktop, o->bench_repaints);
        return 0;
    }
    if (o->bench_game_window > 0) {
        bench_game_window(*desktop, o->bench_game_window);
        return 0;
    }
    if (o->bench_ticks > 0) {
        bench_tick_gaps(*desktop, o->bench_ticks);
        return 0;
    }
    if (o->bench_engine_game > 0) {
        bench_engine_game(*desktop, o->bench_engine_game);
        return 0;
    }
    return app.exec();
}
