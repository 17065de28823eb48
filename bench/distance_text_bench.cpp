// The time to make the distance text of a won or lost position: the
// resolving searches and the distance search over a win/loss/draw set and a
// distance-to-win set, both read through their drivers.
//
// By default the 2 to 4 piece sets the build writes; for 5 pieces point
// TARNWICK_BENCH_WLD at a 2 to 5 piece set (egdb write --pieces 5) and
// TARNWICK_BENCH_DTW at a 2 to 5 piece distance set (egdb write --dtw --pieces 5).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "board/fen.h"
#include "board/movegen.h"
#include "egdb/auxiliary_text.h"
#include "egdb/open_database.h"

namespace {

std::string setting(const char *name, const char *fallback) {
    const char *v = std::getenv(name);
    return v && *v ? v : fallback;
}

void distance_text(benchmark::State &state, const char *fen) {
    Position p;
    int side = 0;
    fen_to_position(fen, p, side);
    const int pieces = bit_count(p.black | p.white);
    EgdbDriver *wld = open_database("", 64, setting("TARNWICK_BENCH_WLD", TARNWICK_WLD_DIR), nullptr);
    if (!wld) return state.SkipWithError("no win/loss/draw set");
    WldDescriptor d;
    d.handle = wld;
    d.kind = wld->get_kind();
    wld->get_pieces(&d.max_pieces, &d.max_pieces_one_side);
    d.idx1_flag = d.kind == EGDB_WLD_IDX1;
    if (pieces > d.max_pieces) {
        delete wld;
        return state.SkipWithError("the set has too few pieces for this position");
    }
    AuxiliaryDatabase aux;
    aux.handle = open_database("", 64, setting("TARNWICK_BENCH_DTW", TARNWICK_DTW_DIR), nullptr);
    if (!aux.handle || aux.handle->get_kind() != EGDB_DTW) {
        if (aux.handle) delete aux.handle;
        delete wld;
        return state.SkipWithError("no distance-to-win set");
    }
    aux.kind = EGDB_DTW;
    aux.handle->get_pieces(&aux.pieces, nullptr);
    if (pieces > aux.pieces) {
        delete aux.handle;
        delete wld;
        return state.SkipWithError("the distance set has too few pieces for this position");
    }
    MoveList moves;
    generate_moves(p, side, moves);
    AuxiliaryAnswer a;
    // The first text reads the blocks it needs; the timed ones find them in the cache.
    if (!auxiliary_text(d, aux, side, p, moves, 2000, 0, a, {})) {
        delete aux.handle;
        delete wld;
        return state.SkipWithError("no text for this position");
    }
    for (auto _ : state) {
        auxiliary_text(d, aux, side, p, moves, 2000, 0, a, {});
        benchmark::DoNotOptimize(a.score);
    }
    state.SetLabel(a.text);
    delete aux.handle;
    delete wld;
}

// Four pieces: kings only, and men with a capture two plies ahead.
BENCHMARK_CAPTURE(distance_text, four_kings, "B:W40,K46:BK10,K15")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(distance_text, four_men, "W:W26,27:B5,K14")->Unit(benchmark::kMillisecond);
// Five pieces (skipped with the 2 to 4 piece set).
BENCHMARK_CAPTURE(distance_text, five_kings, "B:WK28:BK1,K2,K3,K4")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(distance_text, five_men, "W:W31,36,41:B10,K3")->Unit(benchmark::kMillisecond);

}  // namespace
