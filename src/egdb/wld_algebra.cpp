/*
 * Keeps partial knowledge sound while a search backs values up: negation changes sides,
 * combination merges a new child into the best so far, and two comparisons decide on cutoffs and
 * on raising the lower bound.
 */
#include "egdb/wld_algebra.h"

#include "egdb/egdb_driver.h"

namespace {

// Any code outside the five named values counts as unknown, not-in-database included.
bool is_unknown(int v) { return v != WLD_WIN && v != WLD_LOSS && v != WLD_DRAW && v != WLD_DRAW_OR_LOSS && v != WLD_WIN_OR_DRAW; }

}  // namespace

int wld_negate(int v) {
    switch (v) {
    case WLD_WIN: return WLD_LOSS;
    case WLD_LOSS: return WLD_WIN;
    case WLD_DRAW_OR_LOSS: return WLD_WIN_OR_DRAW;
    case WLD_WIN_OR_DRAW: return WLD_DRAW_OR_LOSS;
    default: return v;
    }
}

// The tests run from the strongest value down, and later lines rely on the earlier ones having
// returned. A draw beside an unknown gives win-or-draw, while a loss beside an unknown stays
// unknown.
int wld_combine(int best, int v) {
    if (best == WLD_WIN || v == WLD_WIN) return WLD_WIN;
    if (best == WLD_WIN_OR_DRAW || v == WLD_WIN_OR_DRAW) return WLD_WIN_OR_DRAW;
    if (is_unknown(best)) {
        // Unknown may still be a win: with a draw beside it, at least a draw.
        return v == WLD_DRAW ? WLD_WIN_OR_DRAW : best;
    }
    if (best == WLD_DRAW) return is_unknown(v) ? WLD_WIN_OR_DRAW : WLD_DRAW;
    // best is draw-or-loss or loss.
    if (v == WLD_DRAW) return WLD_DRAW;
    if (is_unknown(v)) return v;
    if (best == WLD_DRAW_OR_LOSS || v == WLD_DRAW_OR_LOSS) return WLD_DRAW_OR_LOSS;
    return WLD_LOSS;
}

bool wld_cuts_off(int v, int beta) {
    switch (beta) {
    case WLD_LOSS: return true;
    case WLD_WIN: return v == WLD_WIN;
    case WLD_WIN_OR_DRAW: return v == WLD_WIN_OR_DRAW || v == WLD_WIN;
    case WLD_DRAW: return v == WLD_DRAW || v == WLD_WIN_OR_DRAW || v == WLD_WIN;
    // An unknown child might still be a loss, so it does not reach this bound.
    case WLD_DRAW_OR_LOSS: return v != WLD_LOSS && !is_unknown(v);
    case WLD_UNKNOWN:
    case WLD_NOT_IN_DATABASE: return v != WLD_LOSS;
    default: return true;
    }
}

bool wld_improves(int best, int alpha) {
    switch (alpha) {
    case WLD_WIN: return false;
    case WLD_WIN_OR_DRAW: return best == WLD_WIN;
    case WLD_DRAW: return best == WLD_WIN_OR_DRAW || best == WLD_WIN;
    case WLD_LOSS:
    case WLD_DRAW_OR_LOSS: return best != WLD_LOSS;
    default: return best != WLD_LOSS && best != WLD_UNKNOWN && best != WLD_NOT_IN_DATABASE;
    }
}
