// tarnwick-cli perft <depth> [<fen>] [--divide]

#include <chrono>
#include <cstdio>
#include <string>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/move_text.h"
#include "board/perft.h"
#include "commands.h"
#include "engine_setup.h"

namespace {

struct PerftOptions {
    int depth = 1;
    std::string fen;
    bool divide = false;
};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void print_line(int depth, std::uint64_t nodes, double seconds) {
    // A run too short for the clock to advance gives 0 seconds, and the rate is then printed as 0
    // instead of dividing by zero. Otherwise 500000 nodes in 0.25 s come out as 2000 kN/s.
    const double knps = seconds > 0 ? nodes / seconds / 1000.0 : 0.0;
    std::printf("perft %d: %llu nodes, %.3f s, %.0f kN/s\n", depth, static_cast<unsigned long long>(nodes), seconds,
                knps);
    std::fflush(stdout);
}

// Splits the count by root move: a generated move is itself the position after it, so it goes
// straight to perft with the other colour and one ply less. Needs a depth of at least 1, which the
// loop in run guarantees. The returned sum takes the place of the plain perft total.
std::uint64_t divide(const Position &p, int colour, int depth) {
    MoveList list;
    generate_moves(p, colour, list);
    std::uint64_t total = 0;
    for (int i = 0; i < list.count; ++i) {
        const std::uint64_t n = perft(list.moves[i], colour ^ 1, depth - 1);
        char text[96];
        move_notation(p, list.moves[i], colour, text);
        std::printf("%s %llu\n", text, static_cast<unsigned long long>(n));
        total += n;
    }
    return total;
}

void run(const PerftOptions &o) {
    Position p = start_position();
    int colour = START_SIDE;
    if (!o.fen.empty()) {
        if (!cli::read_position("perft", o.fen, p, colour, false)) return;
    }
    // Counts the depths one after another, so depth 3 prints three totals. With --divide the split
    // is done at the last depth alone, and its move lines come before that total.
    for (int d = 1; d <= o.depth; ++d) {
        const auto start = std::chrono::steady_clock::now();
        const std::uint64_t nodes = (o.divide && d == o.depth) ? divide(p, colour, d) : perft(p, colour, d);
        print_line(d, nodes, seconds_since(start));
    }
}

cli::RegisterCommand reg([](CLI::App &app) {
    auto options = std::make_shared<PerftOptions>();
    auto *sub = app.add_subcommand("perft", "Count the leaf nodes of the legal move tree");
    sub->add_option("depth", options->depth, "Depth in plies")->required()->check(CLI::Range(1, 40));
    sub->add_option("fen", options->fen, "Position as FEN (default: the start position)");
    sub->add_flag("--divide", options->divide, "Print each root move with its count");
    // The callback runs after this lambda has returned, so it holds the shared pointer by value to
    // keep the options alive.
    sub->callback([options] { run(*options); });
});

}  // namespace
