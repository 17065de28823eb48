// tarnwick-cli dxp: a headless DamExchange follower (--listen) or initiator
// (--connect) playing through the game controller and the match manager,
// printing the DamExchange window's lines as they come.

#include <cstdio>
#include <memory>
#include <string>

#include "app/languages.h"
#include "app/settings_store.h"
#include "commands.h"
#include "dxp/dxp_listener.h"
#include "game/match_manager.h"
#include "engine_setup.h"
#include "platform/socket.h"
#include "game/commands.h"
#include "game/controller_loop.h"
#include "game/headless_view.h"

namespace {

// Plays a DamExchange match from the command line, either waiting for an opponent or connecting to
// one. Both ways load the stored settings, start an engine, and wire a Session in which view,
// controller, connection and match manager refer to each other. run_controller_loop then drives
// the game until a condition on that shared state holds or time runs out. Input and the listening
// address are checked before the engine starts, and the controller is shut down before the
// connection is closed.
struct DxpOptions {
    bool listen = false;
    std::string connect;
    int port = DXP_DEFAULT_PORT;
    std::string bind;
    bool server = false;
    int ballots = 0;
    std::string start_file;
    int repeat = 1;
    // The increment starts at -1 because 0 is a valid value to ask for; for the other times 0 can
    // mean "not given".
    double minutes = 0, initial = 0, increment = -1;
    int moves = 0;
    bool resume = false;
    int games = 0;
    // Zero leaves the stored thread count or table size alone. The book mode needs -1 for that,
    // since 0 switches the book off.
    int threads = 0, hash = 0, book = -1;
    std::string ponder;
    double max_seconds = 0;
    double time_factor = 1.0;
    cli::EvalChoice eval;
};

// Engine settings from the stored records, each overridden by its flag.
Engine *start_engine_from_settings(const DxpOptions &o) {
    cli::init_data();  // the defaults look for databases in the data folder too
    load_settings();
    // A reference to the program's global record: the overrides change it in memory for this run,
    // and nothing here stores them. They must come before start_engine, which takes the table size
    // and thread count from it.
    Settings &s = app_settings();
    if (o.threads > 0) s.search_threads = o.threads;
    if (o.hash > 0) s.hash_mb = o.hash;
    if (o.book >= 0) s.book_mode = o.book;
    if (!o.ponder.empty()) s.pondering = o.ponder == "on" ? 1 : 0;
    s.sound = 0;
    Engine *engine = cli::start_engine("dxp", o.eval, s.hash_mb, s.search_threads, true);
    if (!engine) return nullptr;
    return engine;
}

bool read_setup(const DxpOptions &o, MatchSetup &setup) {
    // True when both or neither are given. With --ballots 2 alone it compares true with false and
    // passes; with a start file added it compares true with true and is refused.
    if ((o.ballots != 0) == !o.start_file.empty()) {
        cli::fail_input("give either --ballots 2|3 or --start-file <pdn>");
        return false;
    }
    // One flag is enough to pick a time system, and the test below then demands its partner.
    // --minutes 10 alone is classic with moves 0 and is refused; --initial 60 --increment 0 is
    // accepted; --initial 60 alone still has increment -1 and is refused.
    const bool classic = o.minutes > 0 || o.moves > 0;
    const bool fischer = o.initial > 0 || o.increment >= 0;
    if (classic == fischer || (classic && (o.minutes <= 0 || o.moves <= 0)) ||
        (fischer && (o.initial <= 0 || o.increment < 0))) {
        cli::fail_input("give either --minutes and --moves, or --initial and --increment");
        return false;
    }
    if (!o.start_file.empty() && !cli::readable_file("dxp", o.start_file)) return false;
    // PDN can be the remaining case because the first check has made sure that a start file is
    // given when no ballots are.
    setup.source = o.ballots == 2 ? MATCH_SOURCE_TWO_MOVE : o.ballots == 3 ? MATCH_SOURCE_THREE_MOVE : MATCH_SOURCE_PDN;
    setup.start_file = o.start_file;
    setup.repeat = o.repeat;
    setup.incremental = fischer;
    setup.initial_seconds = o.initial;
    setup.increment_seconds = o.increment;
    setup.minutes = o.minutes;
    setup.moves = o.moves;
    return true;
}

void print_result(const MatchManager &m) {
    const MatchCounters &k = m.counters;
    std::printf("match: %s vs %s: %d wins, %d losses, %d draws, %d unknowns\n", m.our_name.c_str(),
                m.opponent_name.c_str(), k.wins, k.losses, k.draws, k.unknowns);
    std::printf("games file: %s\n", match_games_path().c_str());
}

// Lives on the heap and must not be moved, since the parts hold pointers and references to one
// another. Members are destroyed in reverse order, so the manager goes before the connection it
// points to, and the controller before its view.
struct Session {
    HeadlessView view{stdout, [] {
                          HeadlessOptions h;
                          h.status_bar = false;
                          return h;
                      }()};
    Controller c;
    DxpConnection connection;
    MatchManager manager;
    bool lost = false;
};

// Initialises the controller first, because the later steps fill in fields of it and hand it to
// the event sink and the manager.
void set_up_session(Session &s, const DxpOptions &o, Engine &engine) {
    controller_init(s.c, s.view, engine);
    s.c.databases = cli::engine_databases();
    s.connection.port = o.port;
    s.connection.listen_address = o.bind;
    s.connection.events = dxp_event_sink(s.c);
    s.manager.connection = &s.connection;
    s.manager.max_games = o.games;
    // Only raises a flag; the conditions passed to run_controller_loop look at it and decide
    // whether to end.
    s.manager.on_connection_lost = [&s] { s.lost = true; };
    attach_match_manager(s.manager, s.c);
    s.c.match.server_switch = o.server;
    s.c.match.time_factor = o.time_factor;
}

// Makes sure the line ends in a newline without doubling one: "abc" and "abc\n" both come out as
// "abc\n".
void window_line(Controller &c, const std::string &line) {
    c.view->dxp_append(!line.empty() && line.back() == '\n' ? line : line + "\n");
}

// Whether the address and port can be listened on at all: a bind address
// that cannot be used is told at once, not retried for ever.
bool can_listen(const DxpOptions &o) {
    std::string why;
    // A trial socket, closed again at once; the listener opens its own later. With port 0 the
    // system chooses, so the two may get different ports.
    const int fd = socket_listen(o.bind, o.port, &why);
    if (fd < 0) {
        std::fprintf(stderr, "dxp: cannot listen on %s port %d: %s\n", o.bind.empty() ? "all addresses" : o.bind.c_str(),
                     o.port, why.c_str());
        cli::exit_status() = 1;
        return false;
    }
    socket_close(fd);
    return true;
}

void follow(const DxpOptions &o) {
    if (!can_listen(o)) return;
    Engine *engine = start_engine_from_settings(o);
    if (!engine) return;
    auto s = std::make_unique<Session>();
    set_up_session(*s, o, *engine);
    Controller &c = s->c;
    DxpListener listener(s->connection);
    listener.server_switch.store(o.server);
    // The hooks do not touch the view themselves but post the work to the controller's event
    // queue. The text is captured by value, as the `line` reference may be gone by the time the
    // event runs.
    listener.hooks.window_line = [&c](const std::string &line) {
        c.events.post([&c, line] { window_line(c, line); });
    };
    listener.hooks.status_text = [&c](const std::string &line) {
        c.events.post([&c, line] { window_line(c, line); });
    };
    MatchManager &m = s->manager;
    listener.hooks.connected = [&c, &m] {
        c.events.post([&m] {
            MatchStats stats;
            // The counters survive a new connection as long as the statistics file can be read; if
            // games were played but the file cannot be read, counting starts again. The test is
            // made when the event runs, not when the hook is called.
            if (m.counters.games_played > 0 && !read_match_stats(match_stats_path(), stats)) reset_match_counters(m.counters);
        });
    };
    s->manager.listener = &listener;
    dxp_listener_start(listener);
    dxp_wait_for_connection(listener);
    // Allows up to 10 seconds for the listening port to appear; a negative port means not
    // listening. The result is ignored because the port itself is tested next.
    run_controller_loop(c, [&] { return s->connection.listen_port.load() >= 0; }, 10);
    if (s->connection.listen_port.load() < 0) {
        std::fprintf(stderr, "cannot listen on port %d\n", o.port);
        cli::exit_status() = 1;
    } else {
        int shown_port = s->connection.listen_port.load();
        std::printf("dxp: listening on port %d\n", shown_port);
        // With --server the listener listens again after each match, on a
        // new port when the system chooses it: say so each time.
        const bool done = run_controller_loop(
            c,
            [&] {
                const int port = s->connection.listen_port.load();
                if (port >= 0 && port != shown_port) std::printf("dxp: listening again on port %d\n", port);
                // Remembering the negative value too makes a reopened port count as new. For the
                // ports 5000, -1, 5000 the third look prints a line, although the number is the
                // same as before.
                shown_port = port;
                // With --server a lost connection does not end the loop.
                return s->lost && !o.server;
            },
            o.max_seconds);
        if (!done) cli::exit_status() = 1;
        print_result(m);
    }
    // The listener and its hooks refer to the controller and the connection, so both must still
    // exist when it is stopped. `listener` is declared after `s` and is therefore also destroyed
    // before the session.
    controller_shutdown(c);
    dxp_listener_stop(listener);
    dxp_close(s->connection);
}

void initiate(const DxpOptions &o) {
    MatchSetup setup;
    if (!read_setup(o, setup)) return;
    Engine *engine = start_engine_from_settings(o);
    if (!engine) return;
    auto s = std::make_unique<Session>();
    set_up_session(*s, o, *engine);
    Controller &c = s->c;
    window_line(c, language_text(155) + " " + o.connect);
    if (!dxp_open(s->connection, o.connect)) {
        window_line(c, language_text(157));
        std::fprintf(stderr, "dxp: cannot connect to %s port %d: %s\n", o.connect.c_str(), o.port,
                     s->connection.open_error.c_str());
        cli::exit_status() = 1;
    } else {
        // The connecting side marks the connection as connected itself, before start_match uses
        // it.
        s->connection.state.store(DXP_STATE_CONNECTED);
        window_line(c, language_text(156));
        if (!start_match(s->manager, c, setup, o.resume)) {
            cli::exit_status() = 1;
        } else {
            const bool done =
                run_controller_loop(c, [&] { return s->manager.complete || s->lost; }, o.max_seconds);
            // Leaving the loop is not enough for success: a lost connection ends it as well, with
            // the match incomplete. The result so far is printed in either case.
            if (!done || !s->manager.complete) cli::exit_status() = 1;
            print_result(s->manager);
        }
    }
    controller_shutdown(c);
    dxp_close(s->connection);
}

}  // namespace

static cli::RegisterCommand reg([](CLI::App &app) {
    auto o = std::make_shared<DxpOptions>();
    auto *sub = app.add_subcommand("dxp", "Play a DamExchange match without windows");
    auto *listen = sub->add_flag("--listen", o->listen, "Wait for an opponent and follow its game requests");
    auto *connect = sub->add_option("--connect", o->connect, "Connect to an opponent and run the match");
    // Makes --listen together with --connect a parse error, so the callback needs to handle only
    // one of them or neither.
    listen->excludes(connect);
    sub->add_option("--port", o->port, "TCP port (0: any free port when listening)")->check(CLI::Range(0, 65535));
    sub->add_option("--bind", o->bind, "Address to listen on (default: all)");
    sub->add_flag("--server", o->server, "Listen again after a lost connection and send search lines as chat");
    sub->add_option("--ballots", o->ballots, "Start positions: 2- or 3-move ballots")->check(CLI::IsMember({2, 3}));
    sub->add_option("--start-file", o->start_file, "Start positions: the final positions of a PDN file's games");
    sub->add_option("--repeat", o->repeat, "Times the set of openings is played")->check(CLI::Range(1, 1000));
    sub->add_option("--minutes", o->minutes, "Classic time: minutes per period")->check(cli::number_in(0.01, 10000));
    sub->add_option("--moves", o->moves, "Classic time: moves per period")->check(CLI::Range(1, 999));
    sub->add_option("--initial", o->initial, "Incremental time: initial seconds")->check(cli::number_in(0.01, 100000));
    sub->add_option("--increment", o->increment, "Incremental time: seconds per move")->check(cli::number_in(0, 1000));
    sub->add_flag("--resume", o->resume, "Resume a previous match from the statistics file");
    sub->add_option("--games", o->games, "Stop after this many games")->check(CLI::Range(1, 100000));
    sub->add_option("--threads", o->threads, "Search threads")->check(CLI::Range(1, 16));
    sub->add_option("--hash", o->hash, "Hash table size in MB")->check(CLI::Range(1, 4096));
    sub->add_option("--book", o->book, "Book mode: 3 best, 2 good, 1 all, 0 off")->check(CLI::Range(0, 3));
    sub->add_option("--ponder", o->ponder, "Pondering on or off")->check(CLI::IsMember({"on", "off"}));
    cli::add_eval_options(sub, o->eval);
    sub->add_option("--time-factor", o->time_factor,
                    "Use this share of the planned time per move (below 1: play at a handicap)")
        ->check(cli::number_in(0.01, 1));
    sub->add_option("--max-seconds", o->max_seconds, "Give up after this many seconds (0: no limit)")
        ->check(cli::number_in(0, 1e7));
    sub->callback([o] {
        // Line buffering lets each line appear at once even when stdout is a pipe or a file. It
        // has to be set before the first output to the stream.
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        if (o->listen) follow(*o);
        else if (!o->connect.empty()) initiate(*o);
        else cli::fail_input("give --listen or --connect <host>");
    });
});
