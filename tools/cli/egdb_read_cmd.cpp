// tarnwick-cli egdb info | probe | verify: what a database directory holds,
// the value of one position, and the check of its files.

#include "egdb_read_cmd.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/folders.h"
#include "app/log.h"
#include "board/movegen.h"
#include "commands.h"
#include "egdb/db_catalogue.h"
#include "egdb/detect_database.h"
#include "egdb/open_database.h"
#include "egdb/position_index.h"
#include "egdbsolve/raw_file.h"
#include "egdbsolve/slice_catalogue.h"
#include "engine_setup.h"
#include "game/database_startup.h"
#include "platform/file_system.h"

namespace {

// A kind without a case here still gets a printable name, which info needs because it prints its
// heading before it looks up the kind's files.
const char *kind_name(int kind) {
    switch (kind) {
    case EGDB_WLD_PARTIALS: return "WldPartials";
    case EGDB_MTC: return "Mtc";
    case EGDB_WLD_VMAP: return "WldVmap";
    case EGDB_WLD_IDX1: return "WldIdx1";
    case EGDB_DTW: return "Dtw";
    default: return "(no driver)";
    }
}

// Names win/loss/draw results only. Distances must not come here, as a small distance could equal
// one of these constants; lookup_meaning sorts them out first.
const char *value_name(int v) {
    switch (v) {
    case WLD_NOT_IN_DATABASE: return "not in the database";
    case WLD_NOT_CACHED: return "not cached";
    case WLD_UNKNOWN: return "unknown";
    case WLD_WIN: return "win";
    case WLD_LOSS: return "loss";
    case WLD_DRAW: return "draw";
    case WLD_DRAW_OR_LOSS: return "draw or loss";
    case WLD_WIN_OR_DRAW: return "win or draw";
    default: return "?";
    }
}

// Positions of the slices a file holds: every material of its count for a
// one-file count, else the material its name gives.
std::uint64_t file_positions(const DbFileName &f, int one_file_max) {
    std::uint64_t n = 0;
    for (const Material &m : materials_up_to(f.pieces)) {
        // materials_up_to also yields the smaller counts, which lie in files of their own.
        if (total_pieces(m) != f.pieces) continue;
        // Above one_file_max a file holds a single material, so its name is rebuilt and compared:
        // 2 black men, 1 black king, 2 white men and 1 white king give "db6-2121". Up to
        // one_file_max every material of the count is added up.
        if (f.pieces > one_file_max) {
            char name[24];
            std::snprintf(name, sizeof name, "db%d-%d%d%d%d", f.pieces, m.bm, m.bk, m.wm, m.wk);
            if (f.base != name) continue;
        }
        // A slice is one material with one side to move, so a material with two sides listed
        // counts its positions twice.
        n += slice_size(m) * sides_of(m).size();
    }
    return n;
}

// Returns -1 when the file cannot be examined, which keeps a missing file apart from an empty one
// of size 0.
long long file_size(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

void info(const std::string &dir) {
    int kind = 0, pieces = 0;
    if (detect_database(dir, &kind, &pieces) != 0) return cli::fail_input("no endgame database found in " + dir);
    std::printf("%s: kind %d (%s), %d pieces\n", dir.c_str(), kind, kind_name(kind), pieces);
    const KindFiles *k = kind_files(kind);
    // Without a file layout for the kind there are no suffixes to build names from, so the heading
    // line is all that is printed.
    if (!k) return;
    const std::string prefix = directory_prefix(dir);
    std::uint64_t positions = 0, bytes = 0;
    for (const DbFileName &f : file_table_names(kind, pieces)) {
        // Stops at the first name above the detected piece count. This relies on the names coming
        // in rising order of pieces; a smaller one after it would be left out.
        if (f.pieces > pieces) break;
        const long long index = file_size(prefix + f.base + k->index_suffix);
        const long long data = file_size(prefix + f.base + k->data_suffix);
        // Only a pair with both files missing is skipped. If one of the two is there, the line is
        // printed and shows -1 bytes for the other.
        if (index < 0 && data < 0) continue;
        // Positions are counted for win/loss/draw kinds only; 0 suppresses the density columns for
        // the other kinds and keeps them out of the totals.
        const std::uint64_t n = is_wld_kind(kind) ? file_positions(f, k->one_file_max) : 0;
        std::printf("%-10s index %10lld bytes  data %12lld bytes", f.base.c_str(), index, data);
        // Requiring data above 0 avoids a division by zero and keeps a missing data file (-1) from
        // being added to the unsigned total.
        if (n && data > 0) {
            std::printf("  %14llu positions  %.1f positions a byte", static_cast<unsigned long long>(n),
                        static_cast<double>(n) / static_cast<double>(data));
            positions += n;
            bytes += static_cast<std::uint64_t>(data);
        }
        std::printf("\n");
    }
    if (bytes)
        std::printf("total: %llu positions in %llu data bytes, %.1f positions a byte\n",
                    static_cast<unsigned long long>(positions), static_cast<unsigned long long>(bytes),
                    static_cast<double>(positions) / static_cast<double>(bytes));
}

// The caller owns the returned driver and must delete it. On null the error has already been
// reported through fail_input, so callers simply return. The data folder is set up first, since
// the message names the log path.
EgdbDriver *open_for_command(const std::string &dir, int cache_mb) {
    init_data_folder();
    EgdbDriver *h = open_database("", cache_mb, dir, database_log_line);
    if (!h) cli::fail_input("cannot open an endgame database in " + dir + " (see " + app_folders().egdb_log_path + ")");
    return h;
}

// What a lookup of `kind` means: win/loss/draw words, or the distance of
// the auxiliary kinds.
std::string lookup_meaning(int kind, int v) {
    // Tested before the kind, because otherwise a distance database's "not cached" would be
    // printed as a distance.
    if (v == WLD_NOT_CACHED) return "not cached";
    if (kind == EGDB_DTW) {
        if (v == WLD_NOT_IN_DATABASE) return "not in the database";
        // The stored number counts pairs of plies, and a win takes one ply more: 3 reads as 7
        // plies when the side to move wins and 6 when it loses. The lookup alone does not tell
        // which applies, so both are printed.
        return "distance " + std::to_string(v) + ": " + std::to_string(2 * v + 1) + " plies when the side to move wins, " +
               std::to_string(2 * v) + " when it loses";
    }
    // In this kind 1 is the mark for "no distance"; other values are printed as plies unchanged.
    if (kind == EGDB_MTC) return v == 1 ? "no distance" : std::to_string(v) + " plies to conversion";
    return value_name(v);
}

void probe(const std::string &dir, const std::string &fen, int cache_mb) {
    Position p;
    int side = WHITE;
    // The FEN is read before the database is opened, so a bad one costs no start-up. A side
    // without pieces is accepted.
    if (!cli::read_position("egdb probe", fen, p, side, false)) return;
    EgdbDriver *h = open_for_command(dir, cache_mb);
    if (!h) return;
    const int v = h->lookup(p, side, 0);
    std::printf("%s: %d (%s)\n", fen.c_str(), v, lookup_meaning(h->get_kind(), v).c_str());
    // Taken after the lookup so that the counters include it, and before the driver is deleted.
    std::printf("%s", database_stats_line(h->get_stats()).c_str());
    delete h;
}

void verify(const std::string &dir) {
    EgdbDriver *h = open_for_command(dir, 64);
    if (!h) return;
    const char *messages[4] = {"CRC failed", "OK", "errors", "No errors"};
    // Each piece of text is flushed at once, so progress shows during a long run even when stdout
    // is a pipe or a file.
    const int failed = h->verify([](const char *text) { std::fputs(text, stdout), std::fflush(stdout); }, nullptr,
                                 messages);
    if (failed) cli::exit_status() = 1;
    delete h;
}

struct BenchOptions {
    std::string dir;
    long lookups = 2000000;
    int threads = 1;
    int cache_mb = 64;
    bool cold = false;  // the database's files out of the page cache first
};

// Drops every file of the directory from the page cache; the count of files dropped.
int drop_directory_from_cache(const std::string &dir) {
    int dropped = 0;
    std::error_code ec;
    // With the error_code overload a directory that cannot be opened gives an empty loop and a
    // count of 0 instead of an exception.
    for (const auto &entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec) && drop_cached_pages(entry.path().string())) ++dropped;
    return dropped;
}

// Random positions of the database's materials with no capture for the side to move.
std::vector<std::pair<Position, int>> bench_positions(int pieces, long count) {
    std::vector<Material> materials;
    for (const Material &m : materials_up_to(pieces))
        if (total_pieces(m) >= 2) materials.push_back(m);
    // The fixed seed makes repeated runs over the same piece count and lookup count use the same
    // positions, so their timings can be compared.
    std::mt19937_64 rng(12345);
    std::vector<std::pair<Position, int>> out;
    out.reserve(static_cast<std::size_t>(std::min<long>(count, 1000000)));
    // The list is capped at a million entries; with the default 2000000 lookups each thread goes
    // through it more than once.
    while (static_cast<long>(out.size()) < std::min<long>(count, 1000000)) {
        // The material is drawn first and the position within it second, so a small material comes
        // up as often as a huge one.
        const Material &m = materials[rng() % materials.size()];
        const Position p = index_to_position(rng() % slice_size(m), m);
        const int side = static_cast<int>(rng() & 1);
        // A position with a capture is thrown away and drawn again, so the list reaches its full
        // length.
        if (!has_capture(p, side)) out.push_back({p, side});
    }
    return out;
}

void bench(const BenchOptions &o) {
    init_data_folder();
    int kind = 0, pieces = 0;
    if (detect_database(o.dir, &kind, &pieces) != 0) return cli::fail_input("no endgame database found in " + o.dir);
    // The files must leave the page cache before the clock starts and the driver opens them, or
    // the start-up time would be that of a warm cache.
    if (o.cold) std::printf("dropped %d files from the page cache\n", drop_directory_from_cache(o.dir));
    const auto start = std::chrono::steady_clock::now();
    EgdbDriver *h = open_database("", o.cache_mb, o.dir, database_log_line);
    const double open_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!h) return cli::fail_input("cannot open an endgame database in " + o.dir);
    std::printf("start-up: %.3f s (%d pieces, cache %d MB)\n", open_seconds, pieces, o.cache_mb);
    // The positions are made between the two timed stretches, so their cost counts in neither.
    const auto positions = bench_positions(pieces, o.lookups);
    std::atomic<long> valid{0};
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < o.threads; ++t)
        threads.emplace_back([&, t] {
            // Each thread counts in a local and adds to the shared atomic once at the end, so the
            // timed loop has no contention on the counter.
            long ok = 0;
            for (long i = 0; i < o.lookups; ++i) {
                // The stride scatters neighbouring lookups over the list, and the offset starts
                // each thread elsewhere. With 1000000 positions, thread 1 at i = 200 takes 1583800
                // + 104729 = 1688529, which wraps to entry 688529.
                const auto &q = positions[static_cast<std::size_t>((i * 7919 + t * 104729) % static_cast<long>(positions.size()))];
                if (h->lookup(q.first, q.second, 0) >= WLD_WIN) ++ok;
            }
            valid += ok;
        });
    for (std::thread &t : threads) t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The total covers all threads, and the rate below is divided by their number again: 4 threads
    // of 2000000 lookups in 2 seconds are 8000000 lookups, 1000000 a second per thread.
    const double total = static_cast<double>(o.lookups) * o.threads;
    std::printf("%d thread(s): %.0f lookups in %.3f s, %.0f lookups a second per thread (%ld decided)\n", o.threads,
                total, seconds, total / seconds / o.threads, valid.load());
    std::printf("%s", database_stats_line(h->get_stats()).c_str());
    delete h;
}

// Folds the solver's finer codes into the three values a win/loss/draw lookup gives. Whatever is
// neither draw nor win counts as a loss.
int stored_value(ValueCode v) { return is_draw(v) ? WLD_DRAW : is_win(v) ? WLD_WIN : WLD_LOSS; }

// Every value the engine may look up (no capture for the side to move)
// read through the driver and compared with the solver's.
void compare(const std::string &dir, const std::string &solved, int pieces) {
    init_data_folder();
    EgdbDriver *h = open_database(maxpieces_option(pieces).c_str(), 4096, dir, database_log_line);
    if (!h) return cli::fail_input("cannot open an endgame database in " + dir);
    int max = 0;
    // The opened driver's own limit, not the requested piece count, bounds the loop, so every
    // slice compared is one the driver reports as covered.
    h->get_pieces(&max, nullptr);
    long long compared = 0, wrong = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const Material &m : materials_up_to(max)) {
        for (int side : sides_of(m)) {
            const SliceId slice{m, side};
            std::vector<ValueCode> raw;
            std::string error;
            // A raw file that cannot be read ends the whole comparison as bad input; slices are
            // not skipped, as the final count would then look complete.
            if (!read_raw_file(solved + "/" + raw_file_name(slice), slice, raw, error)) {
                delete h;
                return cli::fail_input(error);
            }
            long long slice_wrong = 0;
            for (std::uint64_t i = 0; i < raw.size(); ++i) {
                // The place in the raw file is also the position's index, so both must use the
                // same numbering within the slice.
                const Position p = index_to_position(i, m);
                if (has_capture(p, side)) continue;
                ++compared;
                if (h->lookup(p, side, 0) != stored_value(raw[i])) ++slice_wrong;
            }
            // Only slices with differences are listed, by material and side to move, for example
            // "2211w".
            if (slice_wrong) std::printf("%s%s: %lld wrong\n", material_name(m).c_str(), side ? "w" : "b", slice_wrong);
            wrong += slice_wrong;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("compared %lld values of 2 to %d pieces in %.0f s: %lld wrong\n", compared, max, seconds, wrong);
    if (wrong) cli::exit_status() = 1;
    delete h;
}

}  // namespace

// As in the other egdb commands, options write into shared objects that the callbacks keep alive.
void add_egdb_read_commands(CLI::App &egdb) {
    auto bench_options = std::make_shared<BenchOptions>();
    auto *b = egdb.add_subcommand("bench", "Start-up time and lookups a second of a database directory");
    b->add_option("dir", bench_options->dir, "Database directory")->required();
    // The lower bound matters to bench: with 0 lookups the position list would be empty and the
    // index would be taken modulo 0.
    b->add_option("--lookups", bench_options->lookups, "Lookups per thread")->check(CLI::Range(1L, 1000000000L));
    // At least one thread is needed, since the rate is divided by the thread count.
    b->add_option("--threads", bench_options->threads, "Threads looking up at once")->check(CLI::Range(1, 64));
    b->add_option("--cache", bench_options->cache_mb, "Cache size in MB")->check(CLI::Range(1, 65536));
    b->add_flag("--cold", bench_options->cold, "Drop the database's files from the page cache first");
    b->callback([bench_options] { bench(*bench_options); });

    auto compare_dirs = std::make_shared<std::pair<std::string, std::string>>();
    // 0 stands for "not given" and is passed on as it is to maxpieces_option.
    auto compare_pieces = std::make_shared<int>(0);
    auto *c = egdb.add_subcommand("compare", "Every looked-up value of a database against the solver's values");
    c->add_option("dir", compare_dirs->first, "Database directory")->required();
    c->add_option("solved", compare_dirs->second, "Folder of the solved values")->required();
    c->add_option("--pieces", *compare_pieces, "Largest number of pieces (default: the database's)");
    c->callback([compare_dirs, compare_pieces] { compare(compare_dirs->first, compare_dirs->second, *compare_pieces); });

    auto dir = std::make_shared<std::string>();
    auto *i = egdb.add_subcommand("info", "Kind, piece count and files of a database directory");
    i->add_option("dir", *dir, "Database directory")->required();
    i->callback([dir] { info(*dir); });

    auto probe_dir = std::make_shared<std::string>();
    auto probe_fen = std::make_shared<std::string>();
    auto probe_cache = std::make_shared<int>(64);
    auto *p = egdb.add_subcommand("probe", "The database's value of a position and the lookup statistics");
    p->add_option("dir", *probe_dir, "Database directory")->required();
    p->add_option("fen", *probe_fen, "Position as FEN")->required();
    p->add_option("--cache", *probe_cache, "Cache size in MB")->check(CLI::Range(1, 65536));
    p->callback([probe_dir, probe_fen, probe_cache] { probe(*probe_dir, *probe_fen, *probe_cache); });

    auto verify_dir = std::make_shared<std::string>();
    auto *v = egdb.add_subcommand("verify", "Check the database's files against their known CRC-32 values");
    v->add_option("dir", *verify_dir, "Database directory")->required();
    v->callback([verify_dir] { verify(*verify_dir); });
}
