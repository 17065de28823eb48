// tarnwick-cli egdb resolve <dir> <fen>: the win/loss/draw value of a
// position found by playing out its captures against the database, with the
// nodes and the time it took (a benchmark of the resolving search).

#include "egdb_resolve_cmd.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "app/folders.h"
#include "commands.h"
#include "egdb/db_catalogue.h"
#include "egdb/open_database.h"
#include "egdb/resolve_wld.h"
#include "engine_setup.h"
#include "game/database_startup.h"

namespace {

// For both limits 0 means none, so by default a search is bounded by 5 seconds and not by nodes.
struct ResolveOptions {
    std::string dir, fen;
    int time_ms = 5000;
    long long nodes = 0;
    int cache_mb = 64;
};

// A lookup that was not cached has no case of its own and is reported as "unknown".
const char *resolved_name(int v) {
    switch (v) {
    case WLD_WIN: return "win";
    case WLD_LOSS: return "loss";
    case WLD_DRAW: return "draw";
    case WLD_DRAW_OR_LOSS: return "draw or loss";
    case WLD_WIN_OR_DRAW: return "win or draw";
    case WLD_NOT_IN_DATABASE: return "not in the database";
    default: return "unknown";
    }
}

void resolve(const ResolveOptions &o) {
    Position p;
    int side = WHITE;
    // Reading the position comes first, so a bad FEN is refused before the data folder and the
    // database are touched.
    if (!cli::read_position("egdb resolve", o.fen, p, side, false)) return;
    init_data_folder();
    EgdbDriver *h = open_database("", o.cache_mb, o.dir, database_log_line);
    if (!h) return cli::fail_input("cannot open an endgame database in " + o.dir + " (see " + app_folders().egdb_log_path + ")");
    // The kind is known only once the database is open, so this refusal has to release the driver
    // itself.
    if (!is_wld_kind(h->get_kind())) {
        // A distance database's lookups are distances, not values to resolve.
        delete h;
        return cli::fail_input(o.dir + " holds a distance database, not a win/loss/draw one");
    }
    // The descriptor only borrows the driver: h must stay open until the search has returned, and
    // is deleted at the end.
    WldDescriptor d;
    d.handle = h;
    d.kind = h->get_kind();
    h->get_pieces(&d.max_pieces, &d.max_pieces_one_side);
    d.idx1_flag = d.kind == EGDB_WLD_IDX1;
    // Carries the limits into the search and brings the node count and the deepest ply back out,
    // so it must outlive the call for the line printed below.
    ResolveSearch s;
    s.time_limit_ms = o.time_ms;
    // The option's range starts at 0, so the cast to unsigned cannot turn a negative limit into a
    // huge one.
    s.node_limit = static_cast<std::uint64_t>(o.nodes);
    s.log = [](const std::string &line) { std::fputs(line.c_str(), stdout), std::fflush(stdout); };
    // The clock starts after the database is open, so the time is that of the search alone.
    const auto start = std::chrono::steady_clock::now();
    const int v = resolve_wld(d, s, p, side);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %d (%s), nodes %llu, deepest ply %d, time %.6f s\n", o.fen.c_str(), v, resolved_name(v),
                static_cast<unsigned long long>(s.node_count), s.deepest_ply, seconds);
    delete h;
}

}  // namespace

void add_egdb_resolve_command(CLI::App &egdb) {
    auto o = std::make_shared<ResolveOptions>();
    auto *r = egdb.add_subcommand("resolve", "The value of a position with its captures played out, with nodes and time");
    r->add_option("dir", o->dir, "Win/loss/draw database directory")->required();
    r->add_option("fen", o->fen, "Position as FEN")->required();
    // The upper bound is one hour in milliseconds.
    r->add_option("--time", o->time_ms, "Time limit in milliseconds (0: none)")->check(CLI::Range(0, 3600000));
    r->add_option("--nodes", o->nodes, "Node limit (0: none)")->check(CLI::Range(0LL, 1000000000000LL));
    r->add_option("--cache", o->cache_mb, "Cache size in MB")->check(CLI::Range(1, 65536));
    r->callback([o] { resolve(*o); });
}
