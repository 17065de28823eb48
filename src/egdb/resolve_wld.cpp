/*
 * Searches captures and quiet moves with alpha-beta until leaves can be looked up, repeating from
 * the root one ply deeper until the value is a win, loss or draw. The path, counters and limits
 * live in the caller's ResolveSearch, so one record serves one search at a time. A limit that runs
 * out unwinds the recursion by exception. The move check runs the same search on the position and
 * then on its successors, seen from the opponent's side.
 */
#include "egdb/resolve_wld.h"

#include <chrono>
#include <cmath>

#include "board/fen.h"
#include "board/movegen.h"
#include "egdb/wld_algebra.h"

namespace {

// Plies run from 0 to this depth, and a node at the limit returns before recursing, so the path
// just fits the 64 entries of history.
constexpr int MAX_RESOLVE_DEPTH = 63;

// Thrown when the node or time limit runs out; caught by resolve_wld.
struct ResolveAborted {};

double seconds_now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The clock is read only at every 64th node (63, 127, ...), so a time limit may be overrun by up
// to 63 nodes; the node limit is exact.
void count_node(ResolveSearch &s) {
    ++s.node_count;
    if (s.node_limit && s.node_count >= s.node_limit) throw ResolveAborted{};
    if (s.time_limit_ms > 0 && (s.node_count & 63) == 63 &&
        (seconds_now() - s.start_time) * 1000.0 > s.time_limit_ms)
        throw ResolveAborted{};
}

Bitboard men(const Position &p) { return (p.black | p.white) & ~p.kings; }

// The same position four or more plies back, with no man moved in between.
bool repeats(const ResolveSearch &s, const Position &p, int ply) {
    // Steps of two keep the same side to move. Men never move backwards, so once the men differ no
    // earlier position can match and the scan stops.
    for (int i = ply - 4; i >= 0; i -= 2) {
        if (men(s.history[i]) != men(p)) return false;
        if (s.history[i] == p) return true;
    }
    return false;
}

// Whether a lookup of a quiet position is taken as it stands. The big
// compressed sets hold some crowded positions only when the side not to
// move cannot capture either.
bool trusted_lookup(const WldDescriptor &d, const Position &p, int side, int value) {
    if (!d.idx1_flag) return true;
    const int pieces = bit_count(p.black | p.white);
    const int kings = bit_count(p.kings);
    // With idx1_flag set, 8 pieces with one king pass here, while 8 with two kings need the test
    // below.
    if (pieces <= 6 || (pieces <= 8 && kings <= 1)) return true;
    return value != WLD_UNKNOWN && !has_capture(p, side ^ 1);
}

// Negamax over partial values. The position must enter history before anything else, because
// deeper plies compare themselves with it.
int node(const WldDescriptor &d, ResolveSearch &s, const Position &p, int side, int ply, int depth_limit, int alpha,
         int beta) {
    s.history[ply] = p;
    count_node(s);
    if (colour_set(p, side) == 0) return WLD_LOSS;
    if (colour_set(p, side ^ 1) == 0) return WLD_WIN;
    if (repeats(s, p, ply)) return WLD_DRAW;
    const bool captures = has_capture(p, side);
    if (!captures) {
        const int value = d.handle->lookup(p, side, 0);
        if (trusted_lookup(d, p, side, value)) return value;
    }
    if (ply > s.deepest_ply) s.deepest_ply = ply;
    // Unknown here leaves the root open unless other moves settle it, and the next, deeper pass
    // tries again.
    if (ply >= depth_limit) return WLD_UNKNOWN;
    MoveList moves;
    if (captures) generate_captures(p, side, moves);
    else generate_non_captures(p, side, moves);
    if (moves.count == 0) return WLD_LOSS;
    int best = WLD_LOSS;
    for (int i = 0; i < moves.count; ++i) {
        // The child sees the window negated and with its ends exchanged.
        const int v =
            wld_negate(node(d, s, moves.moves[i], side ^ 1, ply + 1, depth_limit, wld_negate(beta), wld_negate(alpha)));
        if (wld_cuts_off(v, beta)) return wld_combine(beta, v);
        best = wld_combine(best, v);
        if (wld_improves(best, alpha)) alpha = best;
    }
    return best;
}

bool resolved(int v) { return v == WLD_WIN || v == WLD_LOSS || v == WLD_DRAW; }

}  // namespace

// The counters are reset here and not between depths, so the limits cover all the passes together.
int resolve_wld(const WldDescriptor &d, ResolveSearch &s, const Position &p, int side) {
    s.node_count = 0;
    s.start_time = seconds_now();
    s.deepest_ply = 0;
    if (!d.handle) return WLD_UNKNOWN;
    int v = WLD_UNKNOWN;
    try {
        for (int depth = 1; depth <= MAX_RESOLVE_DEPTH; ++depth) {
            v = node(d, s, p, side, 0, depth, WLD_LOSS, WLD_WIN);
            if (resolved(v)) break;
        }
    } catch (const ResolveAborted &) {
        log_to(s.log,
               "wld lookup max node count or time limit exceeded, nodes %d, time %.3f sec, (not an error): %s\n",
               static_cast<int>(s.node_count), seconds_now() - s.start_time, position_to_fen(p, side).c_str());
        // A partial value from a shallower pass is dropped too.
        return WLD_UNKNOWN;
    }
    return v;
}

int move_check_time_ms(double soft_limit_seconds) {
    // A soft limit of 0.4 s gives 100 ms; 2 s gives 500, which is cut to 200.
    const double quarter = std::round(0.25 * soft_limit_seconds * 1000.0);
    // A limit of 0 would mean none at all: a very short search still gets 1 ms.
    if (quarter < 1.0) return 1;
    return quarter < 200.0 ? static_cast<int>(quarter) : 200;
}

int check_engine_move(const WldDescriptor &d, const Position &p, int side, const MoveList &moves, int chosen,
                      int time_limit_ms, int *better, const LogSink &log, ResolveSearch *counted) {
    ResolveSearch own;
    ResolveSearch &s = counted ? *counted : own;
    s.node_count = 0;
    if (!d.handle || bit_count(p.black | p.white) > d.max_pieces) return 0;
    if (chosen < 0 || chosen >= moves.count) return 0;
    s.time_limit_ms = time_limit_ms;
    s.log = log;
    const int r = resolve_wld(d, s, p, side);
    if (r != WLD_WIN && r != WLD_DRAW) return 0;
    const int c = resolve_wld(d, s, moves.moves[chosen], side ^ 1);
    // Without a definite value for the chosen move there is no proof that it loses anything.
    if (!resolved(c)) return 0;
    // The opponent's value after a move that keeps our result.
    const int keeps = r == WLD_WIN ? WLD_LOSS : WLD_DRAW;
    if (c == keeps) return 0;
    for (int i = 0; i < moves.count; ++i) {
        if (resolve_wld(d, s, moves.moves[i], side ^ 1) == keeps) {
            *better = i;
            return 1;
        }
    }
    return 0;
}
