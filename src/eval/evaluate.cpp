/*
 * Blends pattern and term weights by game phase into one score, compresses large values, tones
 * down endings with kings on both sides and finally turns the result to the side to move. Every
 * static evaluation leaves its result in the piece counts' cache. Database values that settle the
 * result are scored from the piece counts alone; the others use the cached or freshly computed
 * static score, limited where the value rules out a win or a loss.
 */
#include "eval/evaluate.h"

#include "eval/weights.h"

namespace {

// The opening and endgame sums before blending, Black's point of view.
struct PhaseSums {
    long long opening;
    long long endgame;
};

PhaseSums phase_sums(const EvalWeights &w, const EvalTerms &t) {
    PhaseSums s{0, 0};
    for (int r = 0; r < PATTERN_REGIONS; ++r) {
        // Both sides look up the same table, so equal indices cancel and swapped ones negate the
        // sum.
        const WeightPair own = w.pattern(r, t.black_index[r]);
        const WeightPair other = w.pattern(r, t.white_index[r]);
        s.opening += own.opening - other.opening;
        s.endgame += own.endgame - other.endgame;
    }
    for (int i = 0; i < TERM_COUNT; ++i) {
        // Relies on the five term weights following BALANCE_TERM in the order of `t.term`.
        const WeightPair pair = w[BALANCE_TERM + i];
        s.opening += static_cast<long long>(t.term[i]) * pair.opening;
        s.endgame += static_cast<long long>(t.term[i]) * pair.endgame;
    }
    return s;
}

long long divide_rounded(long long numerator, long long divisor) {
    // Halves round away from zero, so that negating the numerator negates the result: with divisor
    // 4000, 2000 gives 1 and -2000 gives -1, while 1999 gives 0.
    const long long half = divisor / 2;
    return numerator >= 0 ? (numerator + half) / divisor : -((-numerator + half) / divisor);
}

// Large advantages grow slowly: beyond 1500 the whole score is divided by 8.
int compress(int score) {
    if (score > 1500) return 1500 + score / 8;
    if (score < -1500) return -1500 + score / 8;
    return score;
}

struct Material {
    int kings[2];
    int pieces[2];
};

Material material(const Position &p) {
    Material m{};
    for (int side : {BLACK, WHITE}) {
        const Bitboard own = colour_set(p, side);
        m.kings[side] = bit_count(own & p.kings);
        m.pieces[side] = bit_count(own);
    }
    return m;
}

// With kings on both sides few pieces rarely win. Scales the score down;
// returns true when the ending counts as drawn and `score` is then the
// final +1 or -1 for the side to move.
bool drawn_ending(const Material &m, int side, int &score) {
    const int fewer_kings = m.kings[BLACK] < m.kings[WHITE] ? m.kings[BLACK] : m.kings[WHITE];
    // The caller ensures a king on each side, so the factor is at most 3/4: with one king as the
    // smaller count 100 becomes 75, with two it becomes 60.
    score = score * 3 / (fewer_kings + 3);
    const int difference = m.pieces[BLACK] - m.pieces[WHITE];
    const int most = m.pieces[BLACK] > m.pieces[WHITE] ? m.pieces[BLACK] : m.pieces[WHITE];
    if (difference <= -3 || difference >= 3 || most > 5) return false;
    if (most <= 3) {
        // Equal piece counts give +1 to whichever side is to move.
        score = m.pieces[side] >= m.pieces[side ^ 1] ? 1 : -1;
        return true;
    }
    const int u = (fewer_kings >= 2 ? 1 : 0) + (m.kings[BLACK] == m.kings[WHITE] ? 1 : 0);
    // `most` is 4 or 5 here. With 5 pieces against 4 and two kings each, u is 2 and the score is
    // divided by 4; with 4 against 3 and one king each, u is 1 and the divisor is also 4.
    static constexpr int DIVISOR[2][3] = {{2, 4, 16}, {1, 2, 4}};  // N = 4, N = 5; by u
    score /= DIVISOR[most - 4][u];
    return false;
}

// The score of a won database position for `winner`.
int database_win_score(const PieceCounts &pc, int winner) {
    const int loser = winner ^ 1;
    int advance = advancement(winner, pc.men_bits[winner]);
    if (pc.pieces[BLACK] == pc.pieces[WHITE] && pc.men[loser] > 0) advance += advancement(loser, pc.men_bits[loser]);
    // Fewer pieces score higher, and a man costs twice as much as a king: two men and one king in
    // all give 2900 - 30 * 5 = 2750 before the advance. Both parts are even, so wins stay distinct
    // from the odd draws.
    return 2900 - 30 * (2 * (pc.men[BLACK] + pc.men[WHITE]) + pc.kings[BLACK] + pc.kings[WHITE]) + 2 * advance;
}

// Draws are odd: 1 for equal material, 3 and 5 as one side is further ahead.
int database_draw_score(const PieceCounts &pc, int side) {
    // A king counts as three men: a king against two men gives 1 and so scores 3.
    const int b = 3 * (pc.kings[BLACK] - pc.kings[WHITE]) + (pc.men[BLACK] - pc.men[WHITE]);
    int score = 1;
    if (b >= 4) score = 5;
    else if (b >= 1) score = 3;
    else if (b <= -4) score = -5;
    else if (b <= -1) score = -3;
    return side == WHITE ? -score : score;
}

int static_score(const EvalWeights &w, const Position &p, int side, PieceCounts &pc) {
    // The cached score is already from the side to move's view, so `pc` must not be reused for the
    // other side.
    return pc.cached_score != NO_SCORE ? pc.cached_score : evaluate(w, p, side, pc);
}

}  // namespace

int evaluate(const EvalWeights &w, const Position &p, int side, PieceCounts &pc) {
    EvalTerms t;
    compute_eval_terms(p, t);
    const PhaseSums s = phase_sums(w, t);
    // 4000 is the 80 phase steps times 50 weight units per point. One man more with opening weight
    // 4670 at phase 80 adds 4670 * 80 / 4000, about 93.
    int score = static_cast<int>(divide_rounded(s.opening * t.phase + s.endgame * (80 - t.phase), 4000));
    score = compress(score);
    if (t.phase <= 40 && (p.kings & p.black) && (p.kings & p.white)) {
        // Returns before the rounding and the sign change below: rounding would turn the +1 or -1
        // into 0, and its sign is already that of the side to move.
        if (drawn_ending(material(p), side, score)) return pc.cached_score = score;
    }
    // Drops the last bit towards zero, 7 to 6 and -7 to -6, which reserves odd scores for drawn
    // endings.
    score = 2 * (score / 2);
    if (side == WHITE) score = -score;
    return pc.cached_score = score;
}

int evaluate_with_database(const EvalWeights &w, const Position &p, int side, int value, PieceCounts &pc) {
    switch (value) {
    case WLD_WIN:
        return database_win_score(pc, side);
    case WLD_LOSS:
        return -database_win_score(pc, side ^ 1);
    case WLD_DRAW:
        return database_draw_score(pc, side);
    case WLD_DRAW_OR_LOSS:
        // `static_score` has filled the cache by either path, so the limited value replaces it and
        // later calls get it too.
        if (static_score(w, p, side, pc) > 0) pc.cached_score = 0;
        return pc.cached_score;
    case WLD_WIN_OR_DRAW:
        if (static_score(w, p, side, pc) < 0) pc.cached_score = 0;
        return pc.cached_score;
    default:
        return static_score(w, p, side, pc);
    }
}
