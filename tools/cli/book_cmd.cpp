// tarnwick-cli book build | dump | probe: the opening book file.

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "app/folders.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "board/move_text.h"
#include "commands.h"
#include "engine_setup.h"
#include "book/book.h"
#include "bookbuilder/book_builder.h"
#include "bookbuilder/book_jobs.h"
#include "bookbuilder/book_journal.h"
#include "book/book_probe.h"
#include "book/book_writer.h"
#include "egdb/crc32_file.h"
#include "eval/program_weights.h"
#include "search/engine.h"

namespace {

// Builds an opening book by engine search, lists the slots of a book file, or shows what the book
// offers for one position. A build grows records through a BookGrowth whose hooks supply values,
// report progress and journal each batch; only after growth and journal have both succeeded are
// the records turned into an image and written. Listing and probing share open_book, which reports
// its own errors, and both regenerate the legal moves, because the book refers to moves by their
// index in that list. Failures are left in cli::exit_status() for main().
struct BuildOptions {
    std::string out;
    int positions = 10000;
    double time = 0;
    int depth = 0;
    int hash = 64;
    int ply_cost = 8;
    int jobs = 1;
    std::string journal;
    cli::EvalChoice eval;
};

// Applies when neither --time nor --depth is given; an option value of 0 means "not given", as
// --depth itself starts at 1.
constexpr int DEFAULT_BUILD_DEPTH = 6;

// The depth of each search, 0 when a time per search is given.
int build_depth(const BuildOptions &o) { return o.time > 0 ? 0 : (o.depth > 0 ? o.depth : DEFAULT_BUILD_DEPTH); }

// On false the message has been printed and the exit status set, so callers just return. `book` is
// only meant to be used after true.
bool open_book(const std::string &path, OpeningBook &book) {
    cli::init_data();
    std::string why;
    switch (load_book(path, book, cli::main_log(), &why)) {
    case BookLoad::LOADED: return true;
    case BookLoad::MISSING: cli::fail_input("book: cannot read " + path + ": " + why); return false;
    case BookLoad::OLD_VERSION: cli::fail_input("book: older book version in " + path); return false;
    case BookLoad::DAMAGED:
        cli::fail_input("book: damaged book file " + path + " (see the log " + app_folders().main_log_path + ")");
        return false;
    }
    // Reached only for a value outside the cases above.
    return false;
}

// The program's weights, read once for every job; null (with a message) when
// they cannot be read.
std::shared_ptr<const EvalWeights> shared_program_weights() {
    cli::init_data();
    auto weights = std::make_shared<EvalWeights>();
    // Zero means success here. The failure path prints but sets no exit status; build() does that
    // when grow() returns false.
    if (load_program_weights(*weights, cli::main_log()) == 0) return weights;
    std::fprintf(stderr, "cannot load the weights file %s\n", program_weights_path().c_str());
    return nullptr;
}

// An engine of its own for one job of the build: one search thread, its own
// table, the weights shared with the other jobs.
BookValueFunction job_value(const BuildOptions &o, int depth, std::shared_ptr<const EvalWeights> weights,
                            std::shared_ptr<const Network> network) {
    // The table size counts per engine: --jobs 8 with --hash 64 asks for eight tables of 64 MB,
    // 512 MB together.
    EngineConfig config = single_thread_config(std::move(weights), o.hash);
    config.network = std::move(network);
    config.log = cli::main_log();
    auto engine = std::make_shared<Engine>(std::move(config));
    const BookValueFunction value = engine_book_value(*engine, depth, o.time);
    // `value` was made from a reference to the engine, so the shared pointer is captured along
    // with it: the engine then lives as long as any copy of the returned function.
    return [engine, value](const Position &p, int side) { return value(p, side); };
}

// Grows the book with the command's engine, or with `o.jobs` engines
// searching on threads of their own. False when an engine could not start
// or a search failed.
bool grow(const BuildOptions &o, BookGrowth &g, std::vector<BookRecord> &records) {
    const int depth = build_depth(o);
    // One job needs no worker threads: the single engine's value function is wrapped to fit the
    // batch interface that grow_book calls.
    if (o.jobs <= 1) {
        Engine *engine = cli::start_engine("book build", o.eval, o.hash);
        if (!engine) return false;
        g.values = one_at_a_time(engine_book_value(*engine, depth, o.time));
        records = grow_book(g, start_position(), START_SIDE);
        return true;
    }
    bool ok = true;
    // Failure is told by `ok`, not by the returned pointer, so a null network alone does not stop
    // the build.
    const std::shared_ptr<const Network> network = cli::chosen_network("book build", o.eval, ok);
    if (!ok) return false;
    const std::shared_ptr<const EvalWeights> weights = shared_program_weights();
    if (!weights) return false;
    BookJobs jobs;
    // The lambda captures by reference, so `depth`, `weights` and `network` must outlive the jobs;
    // they are declared before `jobs` and stay in place until stop_book_jobs has returned.
    const bool started = start_book_jobs(o.jobs, [&] { return job_value(o, depth, weights, network); }, jobs);
    g.values = book_jobs_values(jobs);
    if (started) records = grow_book(g, start_position(), START_SIDE);
    // Runs even when the start failed, so that jobs already started are stopped too, and its
    // result decides the outcome. `jobs` ends with this function while `g` belongs to the caller,
    // so g.values must not be called afterwards.
    return stop_book_jobs(jobs);
}

// What the searched values depend on besides the program: the search's
// depth or time, the table size and the weights.
std::string journal_header(const BuildOptions &o) {
    std::uint32_t crc = 0;
    // A weights file that cannot be opened leaves the checksum at 0 instead of failing here.
    if (std::FILE *f = std::fopen(program_weights_path().c_str(), "rb")) {
        crc = crc32_file(f, nullptr);
        std::fclose(f);
    }
    // A depth of 0 stands for a timed search and selects the second form. With --depth 8 --hash 64
    // the header starts "tarnwick book values 1: depth 8, table 64 MB". The number of positions,
    // the ply cost and the job count do not enter it, so changing them between runs gives the same
    // header.
    const int depth = build_depth(o);
    char header[160];
    if (depth > 0)
        std::snprintf(header, sizeof header, "tarnwick book values 1: depth %d, table %d MB, weights crc32 %08lx", depth,
                      o.hash, static_cast<unsigned long>(crc));
    else
        std::snprintf(header, sizeof header, "tarnwick book values 1: %g s, table %d MB, weights crc32 %08lx", o.time,
                      o.hash, static_cast<unsigned long>(crc));
    return header;
}

// Reuses the journal's values and adds each new batch to it.
bool use_journal(const BuildOptions &o, BookGrowth &g, BookJournal &journal, bool &failed) {
    std::string error;
    // Values already in the journal arrive in g.known, which must therefore be filled before
    // growth begins.
    if (!open_book_journal(o.journal, journal_header(o), g.known, journal, error)) {
        cli::fail_input("book build: " + error);
        return false;
    }
    if (!g.known.empty()) std::fprintf(stderr, "%zu values from the journal %s\n", g.known.size(), o.journal.c_str());
    // The hook keeps references to `journal` and `failed`, both locals of build(), so it may only
    // run while build() is active. The flag lets build() tell a journal error from a failed
    // search.
    g.record = [&journal, &failed](const std::vector<BookValue> &found) {
        failed = !append_book_values(journal, found);
        return !failed;
    };
    return true;
}

// The output path is checked first, so that an unusable one is refused before a long search rather
// than after it. Every later error returns before write_book_file or reports that call's own
// failure.
void build(const BuildOptions &o) {
    if (!cli::writable_file("book build", o.out)) return;
    BookGrowth g;
    g.positions = o.positions;
    g.ply_cost = o.ply_cost;
    cli::init_data();
    BookJournal journal;
    bool journal_failed = false;
    if (!o.journal.empty() && !use_journal(o, g, journal, journal_failed)) return;
    const auto start = std::chrono::steady_clock::now();
    g.progress = [start](int stored) {
        // Keeps the output short: a line appears at 250, 500, 750 and so on, and nothing at 251.
        if (stored % 250 != 0) return;
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "%d positions, %.0f s\n", stored, s);
    };
    std::vector<BookRecord> records;
    const bool grown = grow(o, g, records);
    // The close also runs without --journal, on a journal that was never opened, and has to
    // succeed then. Because || tests the close first, the journal is closed even when an append
    // has failed. This check precedes the one on `grown` so that a journal error gets its own
    // message.
    if (!close_book_journal(journal) || journal_failed) {
        std::fprintf(stderr, "book build failed: cannot write the journal %s; nothing written\n", o.journal.c_str());
        cli::exit_status() = 1;
        return;
    }
    if (!grown) {
        std::fprintf(stderr, "book build failed: an engine could not start or a search failed; nothing written\n");
        cli::exit_status() = 1;
        return;
    }
    const BookImage image = make_book_image(records);
    if (!write_book_file(o.out, image)) {
        std::fprintf(stderr, "cannot write %s\n", o.out.c_str());
        cli::exit_status() = 1;
        return;
    }
    std::printf("%s: %d positions, %d slots, longest probe run %d\n", o.out.c_str(), image.positions, image.slot_count,
                image.probe_run);
}

// Rebuilds the position from the slot and translates the stored move indexes through a freshly
// generated list. The indexes mean something only while generate_moves yields the same order as
// when the book was built.
void print_slot(const OpeningBook &book, std::size_t slot) {
    const BookSlot &s = book.slots[slot];
    const BookInfo info = decode_book_info(s.info);
    const Position p = book_slot_position(book, s);
    MoveList moves;
    generate_moves(p, info.side, moves);
    // The dash stays when an index lies outside the move list, or when the slot has no second
    // move.
    char best[32] = "-", second[32] = "-";
    if (info.best < moves.count) move_text(p, moves.moves[info.best], best);
    if (info.second != BOOK_NO_MOVE && info.second < moves.count) move_text(p, moves.moves[info.second], second);
    std::printf("%zu %s best %s second %s value %d%s\n", slot, position_to_fen(p, info.side).c_str(), best, second,
                info.value, book.ignored[slot] ? " ignored" : "");
}

void dump(const std::string &path) {
    OpeningBook book;
    if (!open_book(path, book)) return;
    std::printf("version %s, %d positions, %d slots, longest probe run %d, %zu king sets\n", book.version.c_str(),
                book.positions, book.slot_count, book.probe_run, book.king_sets.size());
    // The printed number is the slot index, so skipped empty slots show as gaps in the numbering.
    for (std::size_t i = 0; i < book.slots.size(); ++i)
        if (!book_slot_empty(book.slots[i])) print_slot(book, i);
}

struct ProbeOptions {
    std::string file;
    std::string fen;
    int mode = 3;
};

void probe(const ProbeOptions &o) {
    OpeningBook book;
    Position p;
    int side = WHITE;
    // The position is read first; if it is bad, the book is not opened and only that error
    // appears.
    if (!cli::read_position("book probe", o.fen, p, side, false) || !open_book(o.file, book)) return;
    MoveList moves;
    generate_moves(p, side, moves);
    // Each entry's index, like the later choice's, points into this same `moves` list, so it must
    // not be regenerated or reordered before the printing is done.
    const std::vector<BookEntry> entries = book_entries(book, p, side, moves, o.mode);
    if (entries.empty()) {
        std::printf("not in book\n");
        return;
    }
    char move[32];
    std::printf("book moves; values from Black's point of view (positive: good for Black), taken at the end of each "
                "move's book line\n");
    for (const BookEntry &e : entries)
        std::printf("%-7s value %5d line %3d%s%s%s%s\n", move_text(p, moves.moves[e.index], move), e.value, e.length,
                    e.best ? " best" : "", e.second ? " second" : "", e.in_book ? " in-book" : "",
                    e.chosen ? " candidate" : "");
    BookRandom random;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count();
    // The clock makes the pick vary between runs. The cast keeps the low 32 bits, and the OR sets
    // six of them, so the seed is never 0. Times that differ only in those six bits share a seed:
    // 0x1000 and 0x1002 both become 0x1aaa.
    book_random_seed(random, static_cast<std::uint32_t>(ms) | 0xaaaU);
    BookChoice choice;
    if (book_probe(book, p, side, moves, o.mode, random, choice))
        std::printf("engine's pick (book mode %d, at random among the candidates): %s\n  %s\n", o.mode,
                    move_text(p, moves.moves[choice.move_index], move), choice.text.c_str());
    else
        std::printf("engine's pick (book mode %d): none, the engine searches\n", o.mode);
}

cli::RegisterCommand reg([](CLI::App &app) {
    auto *book = app.add_subcommand("book", "Build, list or ask the opening book");
    // Exactly one of build, dump and probe must follow "book".
    book->require_subcommand(1);

    auto b = std::make_shared<BuildOptions>();
    auto *build_cmd = book->add_subcommand("build", "Grow a book from the start position by engine search");
    build_cmd->add_option("--out", b->out, "Book file to write")->required();
    build_cmd->add_option("--positions", b->positions, "Positions in the book")->check(CLI::Range(1, 1000000));
    auto *time = build_cmd->add_option("--time", b->time, "Seconds for each search")->check(cli::number_in(0.001, 3600));
    // Giving both --time and --depth is a parse error, so build_depth never has to choose between
    // two given values.
    build_cmd->add_option("--depth", b->depth, "Depth of each search (default 6)")->check(CLI::Range(1, 60))->excludes(time);
    build_cmd->add_option("--hash", b->hash, "Transposition table size in MB")->check(CLI::Range(1, 65536));
    build_cmd->add_option("--ply-cost", b->ply_cost, "Cost of one ply of a line against score losses")
        ->check(CLI::Range(0, 4000));
    build_cmd->add_option("--jobs", b->jobs, "Searches in parallel, one thread each")->check(CLI::Range(1, 64));
    build_cmd->add_option("--journal", b->journal,
                          "Keep every searched value in this file; a build stopped half-way continues from it");
    cli::add_eval_options(build_cmd, b->eval);
    build_cmd->callback([b] { build(*b); });

    auto file = std::make_shared<std::string>();
    auto *dump_cmd = book->add_subcommand("dump", "List every stored position");
    dump_cmd->add_option("file", *file, "Book file")->required();
    dump_cmd->callback([file] { dump(*file); });

    auto p = std::make_shared<ProbeOptions>();
    auto *probe_cmd = book->add_subcommand("probe", "Show the book moves of a position and pick one");
    probe_cmd->add_option("file", p->file, "Book file")->required();
    probe_cmd->add_option("fen", p->fen, "Position as FEN")->required();
    probe_cmd->add_option("--mode", p->mode, "1 all kinds of moves, 2 good moves, 3 best moves")->check(CLI::Range(1, 3));
    probe_cmd->callback([p] { probe(*p); });
});

}  // namespace
