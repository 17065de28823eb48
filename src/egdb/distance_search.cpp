/*
 * Finds how many plies a won or lost position lasts for the moves worth playing. distance_search
 * resolves the root's outcome, then runs distance on the position after a move with limits that
 * grow by one, since a capture position has no database symbol and must be expanded until quiet
 * ones are reached. The two kinds alternate from ply to ply: the winner takes the shortest line,
 * the loser the longest. DistanceSearch carries the clock and counters through the recursion, so
 * start_distance_search must come first.
 */
#include "egdb/distance_search.h"

#include <algorithm>
#include <chrono>

#include "board/movegen.h"
#include "egdb/resolve_wld.h"

namespace {

constexpr int MAX_LIMIT = 31;
// Both markers are negative so that they cannot be mistaken for a distance, which is 0 or more.
constexpr int NEEDS_DEEPER = -1;
constexpr int OUT_OF_TIME = -2;
constexpr int KIND_WINS = 1;
constexpr int KIND_LOSES = 2;

// The steady clock is used because a change of the system time must not stretch or cut the budget.
double seconds_now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool time_used_up(const DistanceSearch &s) { return (seconds_now() - s.start_time) * 1000.0 >= s.time_ms; }

// Plies to the end for the side to move, which wins (KIND_WINS) or loses
// (KIND_LOSES); NEEDS_DEEPER past the depth limit or before an unresolved
// position, OUT_OF_TIME when the time ran out.
int distance(DistanceSearch &s, const Position &p, int side, int depth, int limit, int kind) {
    ++s.nodes;
    if (depth > s.deepest) s.deepest = depth;
    if (!has_capture(p, side)) {
        const int v = s.dtw->lookup(p, side, 0);
        if (v >= 0) return kind == KIND_WINS ? 2 * v + 1 : 2 * v;
    }
    if (depth >= limit) return NEEDS_DEEPER;
    MoveList moves;
    if (generate_moves(p, side, moves) == 0) return 0;
    int best = kind == KIND_WINS ? 511 : 0;
    for (int i = 0; i < moves.count; ++i) {
        const int g = resolve_wld(s.db, s.resolve, moves.moves[i], side ^ 1);
        // Tested before the unknown value is looked at, so a search whose time is gone stops
        // instead of asking for a deeper pass.
        if (time_used_up(s)) return OUT_OF_TIME;
        if (g == WLD_UNKNOWN) return NEEDS_DEEPER;
        if (kind == KIND_WINS && g != WLD_LOSS) continue;
        const int l = distance(s, moves.moves[i], side ^ 1, depth + 1, limit, kind == KIND_WINS ? KIND_LOSES : KIND_WINS);
        // One undecided reply leaves the whole node undecided: a minimum or maximum over the
        // others could still change.
        if (l == NEEDS_DEEPER || l == OUT_OF_TIME) return l;
        best = kind == KIND_WINS ? std::min(best, l) : std::max(best, l);
    }
    // The move itself is one ply: a winner capturing into a quiet loss with v = 3 gets 2 * 3 + 1 =
    // 7.
    return best + 1;
}

}  // namespace

DistanceSearch start_distance_search(const WldDescriptor &engine_db, EgdbDriver *dtw, int time_ms,
                                     const LogSink &log) {
    DistanceSearch s;
    s.db = engine_db;
    s.resolve.node_limit = 0;
    s.resolve.time_limit_ms = std::max(time_ms / 2, 1);  // 0 would mean no limit
    s.resolve.log = log;
    s.dtw = dtw;
    s.time_ms = time_ms;
    // The clock starts here, not in distance_search, so time spent between the two calls counts
    // against the budget.
    s.start_time = seconds_now();
    return s;
}

int distance_search(DistanceSearch &s, const Position &p, int side, const MoveList &moves,
                    std::vector<MoveDistance> &list) {
    list.clear();
    const int c = resolve_wld(s.db, s.resolve, p, side);
    if (c == WLD_DRAW) return DISTANCE_DRAW;
    if (c != WLD_WIN && c != WLD_LOSS) return DISTANCE_GIVE_UP;
    if (moves.count == 0) return 0;
    // Each move's resolved value, found once; 0 until then. Moves that lose
    // the win, and moves already placed, are done.
    std::vector<int> value(moves.count, WLD_UNKNOWN);
    std::vector<bool> done(moves.count, false);
    // The outcome is seen from `side`, and after its move the opponent is to move, so the kind
    // flips.
    const int child_kind = c == WLD_LOSS ? KIND_WINS : KIND_LOSES;
    // Limit 0 places the moves that lead straight to a quiet position in the database; later
    // passes revisit just the moves not yet done.
    for (int limit = 0; limit <= MAX_LIMIT; ++limit) {
        bool deeper = false;
        for (int i = 0; i < moves.count; ++i) {
            if (done[i]) continue;
            if (value[i] == WLD_UNKNOWN) value[i] = resolve_wld(s.db, s.resolve, moves.moves[i], side ^ 1);
            if (value[i] == WLD_UNKNOWN) return DISTANCE_GIVE_UP;
            // The winner's move must leave the opponent lost; any other move gives the win away
            // and is never listed.
            if (c != WLD_LOSS && value[i] != WLD_LOSS) {
                done[i] = true;
                continue;
            }
            if (time_used_up(s)) return DISTANCE_GIVE_UP;
            const int l = distance(s, moves.moves[i], side ^ 1, 0, limit, child_kind);
            if (l == OUT_OF_TIME) return DISTANCE_GIVE_UP;
            if (l == NEEDS_DEEPER) {
                deeper = true;
                continue;
            }
            done[i] = true;
            if (l != DISTANCE_DRAW) list.push_back(MoveDistance{l + 1, i});
        }
        if (!deeper) break;
    }
    const bool win = c == WLD_WIN;
    // Equal distances keep the order of placement: the move placed at a smaller limit first, then
    // the lower move index.
    std::stable_sort(list.begin(), list.end(), [win](const MoveDistance &a, const MoveDistance &b) {
        return win ? a.distance < b.distance : a.distance > b.distance;
    });
    return list.empty() ? 0 : list.front().distance;
}
