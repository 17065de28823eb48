// tarnwick-cli eval <fen>: the static evaluation of a position, term by term.

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "board/fen.h"
#include "commands.h"
#include "engine_setup.h"
#include "eval/evaluate.h"
#include "eval/program_weights.h"
#include "eval/weights.h"

namespace {

// Prints the raw parts of the evaluation: the opening and endgame weights stand side by side with
// the phase, and are not blended or summed here.
void print_terms(const EvalWeights &weights, const EvalTerms &t) {
    std::printf("phase %d\n", t.phase);
    for (int i = 0; i < TERM_COUNT; ++i) {
        // The weights of the terms lie one after another from BALANCE_TERM, in the order of
        // TERM_NAMES.
        const WeightPair w = weights[BALANCE_TERM + i];
        std::printf("%s %d opening %d endgame %d\n", TERM_NAMES[i], t.term[i], w.opening, w.endgame);
    }
    // Both colours look up the same region's table, each with its own pattern index.
    for (int r = 0; r < PATTERN_REGIONS; ++r) {
        const WeightPair b = weights.pattern(r, t.black_index[r]);
        const WeightPair w = weights.pattern(r, t.white_index[r]);
        std::printf("region %d black %d opening %d endgame %d white %d opening %d endgame %d\n", r,
                    t.black_index[r], b.opening, b.endgame, t.white_index[r], w.opening, w.endgame);
    }
}

void run_eval(const std::string &fen) {
    Position p;
    int side = WHITE;
    // The last argument admits a position where one side has no pieces.
    if (!cli::read_position("eval", fen, p, side, false)) return;
    const std::string path = program_weights_path();
    auto weights = std::make_unique<EvalWeights>();
    if (load_weights(path, *weights, cli::main_log()) != 0) {
        std::cerr << "eval: cannot load the weights file " << path << '\n';
        cli::exit_status() = 1;
        return;
    }
    EvalTerms t;
    compute_eval_terms(p, t);
    print_terms(*weights, t);
    PieceCounts pc;
    fill_piece_counts(p, pc);
    // The score is worked out afresh from the position, not from the terms printed above, and
    // unlike them it is given the side to move. The piece counts must be filled first.
    std::printf("score %d\n", evaluate(*weights, p, side, pc));
}

}  // namespace

static cli::RegisterCommand reg([](CLI::App &app) {
    auto *sub = app.add_subcommand("eval", "Print the static evaluation of a position, term by term");
    auto fen = std::make_shared<std::string>();
    sub->add_option("fen", *fen, "the position as FEN text")->required();
    sub->callback([fen] { run_eval(*fen); });
});
