/*
 * Turns the score track and the game history into pixel positions for a graph. evaluation_graph
 * builds the points, taking coordinates from entry_x and score_y; move_ticks and point_at then
 * work on the finished structure. Entries without a score get no point, so `points` can be shorter
 * than `entries`.
 */
#include "game/evaluation_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "search/score.h"

namespace {

constexpr int WIN_THRESHOLD = WIN_SCORE - 1000;  // a won or lost game, not an evaluation

// Odd scores from -7 to 7 mark draws: 5 is one, 4 and 0 are ordinary scores.
bool is_draw_mark(int score) { return std::abs(score) <= 7 && (score & 1) != 0; }

GraphMark mark_of(int score) {
    // Tested first, so that a score beyond both bounds is a win and not merely clipped.
    if (std::abs(score) >= WIN_THRESHOLD) return GraphMark::WIN;
    if (is_draw_mark(score)) return GraphMark::DRAW;
    if (std::abs(score) > GRAPH_LIMIT) return GraphMark::CLIPPED;
    return GraphMark::SCORE;
}

}  // namespace

double entry_x(const EvaluationGraph &g, int entry) {
    // At least 1, so that a game of one entry does not divide by zero.
    const int steps = std::max(1, g.entries - 1);
    return g.area.left + g.area.width * entry / steps;
}

double score_y(const GraphArea &area, int score) {
    const int clipped = std::clamp(score, -GRAPH_LIMIT, GRAPH_LIMIT);
    // y grows downwards from the top. With top 0 and height 200, score 200 lies at 100 - 100 * 200
    // / 400 = 50, and -400 at the bottom edge, 200.
    return area.top + area.height / 2 - area.height / 2 * clipped / GRAPH_LIMIT;
}

EvaluationGraph evaluation_graph(const ScoreTrack &scores, const GameHistory &h, const GraphArea &area) {
    EvaluationGraph g;
    g.area = area;
    g.entries = std::clamp(h.history_end, 1, MAX_HISTORY);
    g.current = std::clamp(h.history_pos, 1, g.entries) - 1;
    g.first_side = h.entries[0].side_to_move;
    for (int entry = 0; entry < g.entries; ++entry) {
        const std::optional<int> engine_score = score_of(scores, entry);
        if (!engine_score) continue;
        GraphPoint p;
        p.entry = entry;
        p.score = -*engine_score;  // the engine scores for Black
        p.mark = mark_of(p.score);
        p.judged = mark_of_entry(scores, entry);
        p.x = entry_x(g, entry);
        p.y = score_y(area, p.mark == GraphMark::DRAW ? 0 : p.score);  // a draw is a draw
        g.points.push_back(p);
    }
    return g;
}

std::vector<AxisTick> move_ticks(const EvaluationGraph &g, double min_spacing) {
    const double move_width = 2 * g.area.width / std::max(1, g.entries - 1);
    int step = 1;
    // Takes the first step wide enough; when none is, 100 remains.
    for (int candidate : {1, 2, 5, 10, 20, 50, 100}) {
        step = candidate;
        if (candidate * move_width >= min_spacing) break;
    }
    // Black to move first: White's first move is that of number 2, at entry 1.
    const int shift = g.first_side == WHITE ? 0 : 1;
    std::vector<AxisTick> ticks;
    // The first stride is one shorter, so that later labels fall on multiples of the step: with
    // step 5 they run 1, 5, 10, 15.
    for (int n = 1;; n += n == 1 && step > 1 ? step - 1 : step) {
        const int entry = 2 * (n - 1) - shift;
        if (entry >= g.entries) break;
        // When Black begins, number 1 falls at entry -1 and gets no label.
        if (entry >= 0) ticks.push_back({entry_x(g, entry), n});
    }
    return ticks;
}

int point_at(const EvaluationGraph &g, double x, double slack) {
    const double step = g.area.width / std::max(1, g.entries - 1);
    const double reach = std::max(slack, step / 2);
    int best = -1;
    double best_distance = reach;
    for (const GraphPoint &p : g.points) {
        const double d = std::fabs(p.x - x);
        // With `<=` a point exactly at `reach` still counts, and of two equally near points the
        // later one wins.
        if (d <= best_distance) {
            best_distance = d;
            best = p.entry;
        }
    }
    return best;
}
