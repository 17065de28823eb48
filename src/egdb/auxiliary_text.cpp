/*
 * Builds the text, best move and score for a won or lost position from a distance database.
 * auxiliary_text picks mtc_text or dtw_text by the kind of database; both settle win or loss with
 * resolve_wld, rank the moves and let other_moves append those after the first. `answer` is
 * written only once a text is certain, so a return of 0 leaves it as it was.
 */
#include "egdb/auxiliary_text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "board/move_text.h"
#include "board/movegen.h"
#include "egdb/distance_search.h"
#include "egdb/resolve_wld.h"

namespace {

constexpr int MTC_NO_DISTANCE = 1;
constexpr int MTC_SCORE = 3900;
constexpr int WIN_SCORE = 4000;

std::string text_of(const Position &p, const Move &m) {
    char out[16];
    return move_text(p, m, out);
}

int time_for(int time_ms, int cap, int flags) {
    int t = std::min(cap, time_ms);
    // The halving comes after the cap: 5000 ms with a cap of 1000 gives 500, not 1000.
    if (flags & AUX_HALF_TIME) t /= 2;
    return t;
}

// The resolving search's limit for `ms`: 0 would mean no limit at all, so a
// time below a millisecond still gets one.
int resolve_limit_ms(int ms) { return std::max(ms, 1); }

bool black_wins(int side, int r) { return (side == BLACK && r == WLD_WIN) || (side == WHITE && r == WLD_LOSS); }

// ",  <move> (<distance>)" for every move after the first, "*" on those as
// good as the first.
std::string other_moves(const Position &p, const MoveList &moves, const std::vector<MoveDistance> &list) {
    std::string text;
    char part[64];
    // Starts at 1 because the caller puts the first move into its own head text.
    for (std::size_t i = 1; i < list.size(); ++i) {
        std::snprintf(part, sizeof part, ",  %s (%d)%s", text_of(p, moves.moves[list[i].move_index]).c_str(),
                      list[i].distance, list[i].distance == list[0].distance ? "*" : "");
        text += part;
    }
    return text;
}

// A capture, or a move after which some man no longer stands on its square
// as a man.
bool is_conversion(const Position &p, const Move &m) {
    // A Move carries the position after it, so the two can be compared directly; fewer pieces mean
    // a capture.
    if (bit_count(m.black | m.white) < bit_count(p.black | p.white)) return true;
    const Bitboard men_before = (p.black | p.white) & ~p.kings;
    const Bitboard men_after = (m.black | m.white) & ~m.kings;
    // A moving man leaves its square and a promoted one leaves the set of men, so either gives a
    // bit here. A quiet king move gives none.
    return (men_before & ~men_after) != 0;
}

int mtc_text(const WldDescriptor &db, EgdbDriver *mtc, int side, const Position &p, const MoveList &moves,
             int time_ms, int flags, AuxiliaryAnswer &answer, const LogSink &log) {
    ResolveSearch s;
    s.time_limit_ms = resolve_limit_ms(time_for(time_ms, 1000, flags));
    s.log = log;
    const int d = mtc->lookup(p, side, 0);
    // Tested before the resolving search, so a position without a distance costs no search time.
    if (d == MTC_NO_DISTANCE || d < 0) return 0;
    const int r = resolve_wld(db, s, p, side);
    if (r != WLD_WIN && r != WLD_LOSS) return 0;
    std::vector<MoveDistance> list;
    for (int i = 0; i < moves.count; ++i) {
        const Move &m = moves.moves[i];
        if (r == WLD_WIN) {
            const int g = resolve_wld(db, s, m, side ^ 1);
            // The result is seen from the opponent, who moves next: a win or draw there gives the
            // win away, so the move is left out.
            if (g == WLD_WIN || g == WLD_DRAW) continue;
            // An unsettled reply could belong to the best move, so no text is given rather than a
            // ranking with a gap.
            if (g != WLD_LOSS) return 0;
        } else if (is_conversion(p, m)) {
            // Every move of a lost position loses, so none is resolved here. Converting moves are
            // left out, as the distance after them would count towards the next conversion.
            continue;
        }
        const int v = mtc->lookup(m, side ^ 1, 0);
        if (v != MTC_NO_DISTANCE && v >= 0) list.push_back(MoveDistance{v, i});
    }
    if (list.empty()) return 0;
    // The winner prefers the shortest way and the loser the longest; the stable sort keeps the
    // generated order among equals.
    std::stable_sort(list.begin(), list.end(), [r](const MoveDistance &a, const MoveDistance &b) {
        return r == WLD_WIN ? a.distance < b.distance : a.distance > b.distance;
    });
    // With 12 at the root, successors of 12 and 14 are shown as 11 and 13. All entries drop
    // together, so the order and the stars stay the same.
    if (d == list.front().distance)
        for (MoveDistance &e : list) --e.distance;
    // The sign follows Black's view, not the side to move: White to move and lost gives +3900.
    answer.score = black_wins(side, r) ? MTC_SCORE : -MTC_SCORE;
    answer.move_index = list.front().move_index;
    answer.distance = list.front().distance;
    char head[128];
    std::snprintf(head, sizeof head, "value=%d,  %s (conv. in %d)*", answer.score,
                  text_of(p, moves.moves[answer.move_index]).c_str(), answer.distance);
    answer.text = head + other_moves(p, moves, list);
    return 1;
}

int dtw_text(const WldDescriptor &db, EgdbDriver *dtw, int side, const Position &p, const MoveList &moves,
             int time_ms, int flags, AuxiliaryAnswer &answer, const LogSink &log) {
    const int t = time_for(time_ms, 2000, flags);
    ResolveSearch root;
    // The root search gets half of the capped time: 3000 ms become 2000, of which it may use 1000.
    root.time_limit_ms = resolve_limit_ms(t / 2);
    root.log = log;
    const int r = resolve_wld(db, root, p, side);
    if (r != WLD_WIN && r != WLD_LOSS) return 0;
    DistanceSearch s = start_distance_search(db, dtw, t, log);
    std::vector<MoveDistance> list;
    const int e = distance_search(s, p, side, moves, list);
    if (e <= 0 || e == DISTANCE_DRAW || list.empty()) return 0;
    // A quicker win scores further from zero: Black winning in 15 gets 4000 - 15 = 3985, White
    // winning in 15 gets -3985.
    answer.score = black_wins(side, r) ? WIN_SCORE - e : e - WIN_SCORE;
    answer.move_index = list.front().move_index;
    answer.distance = e;
    char head[128];
    std::snprintf(head, sizeof head, "%s (%s %s in %d)*", text_of(p, moves.moves[answer.move_index]).c_str(),
                  side == WHITE ? "white" : "black", r == WLD_WIN ? "wins" : "loses", e);
    answer.text = head + other_moves(p, moves, list);
    return 1;
}

}  // namespace

bool auxiliary_covers(const WldDescriptor &db, const AuxiliaryDatabase &aux, bool wld_ready, const Position &p) {
    if (!aux.handle || !wld_ready || !db.handle) return false;
    const int black = bit_count(p.black), white = bit_count(p.white);
    const int total = black + white;
    // The larger side is tested as well: with limits of 8 in all and 5 a side, 6 against 2 is
    // refused.
    return total <= db.max_pieces && total <= aux.pieces && std::max(black, white) <= db.max_pieces_one_side;
}

int auxiliary_text(const WldDescriptor &db, const AuxiliaryDatabase &aux, int side, const Position &p,
                   const MoveList &moves, int time_ms, int flags, AuxiliaryAnswer &answer, const LogSink &log) {
    if (!aux.handle || !db.handle) return 0;
    if (aux.kind == EGDB_MTC) return mtc_text(db, aux.handle, side, p, moves, time_ms, flags, answer, log);
    if (aux.kind == EGDB_DTW) return dtw_text(db, aux.handle, side, p, moves, time_ms, flags, answer, log);
    return 0;
}
