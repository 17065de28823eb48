#pragma once
// The evaluation graph laid out in pixels, without a toolkit: one point per
// scored history entry, from White's point of view (up is good for White),
// scores clipped to +/-GRAPH_LIMIT so that a small edge stays visible next
// to a large one, wins drawn at the edge and marked, draws marked.

#include <vector>

#include "game/score_track.h"
#include "pdn/history_entry.h"

inline constexpr int GRAPH_LIMIT = 400;  // four men

enum class GraphMark { SCORE, CLIPPED, WIN, DRAW };

struct GraphArea {
    double left = 0, top = 0, width = 0, height = 0;
};

struct GraphPoint {
    int entry = 0;  // history entry, 0-based
    int score = 0;  // White's point of view
    GraphMark mark = GraphMark::SCORE;
    MoveMark judged = MoveMark::NONE;  // the game report's mark of the move to this entry
    double x = 0, y = 0;
};

struct AxisTick {
    double x = 0;
    int move_number = 1;
};

struct EvaluationGraph {
    GraphArea area;
    int entries = 1;  // history entries laid out along the x axis
    int current = 0;  // the entry on display
    int first_side = 0;  // the side to move at entry 0 (WHITE or BLACK)
    std::vector<GraphPoint> points;
};

EvaluationGraph evaluation_graph(const ScoreTrack &scores, const GameHistory &h, const GraphArea &area);
double entry_x(const EvaluationGraph &g, int entry);
// The move numbers under the x axis, each at the entry where White's move of
// that number is to be played (numbered from 1 at the game's first entry),
// every 1, 2, 5, 10, 20, 50 or 100 moves so that labels stay
// `min_spacing` pixels apart.
std::vector<AxisTick> move_ticks(const EvaluationGraph &g, double min_spacing);
// The y of a White's-view score, after clipping.
double score_y(const GraphArea &area, int score);
// The entry of the point nearest to `x` when it lies within half the
// distance between two entries (at least `slack` pixels); -1 otherwise.
int point_at(const EvaluationGraph &g, double x, double slack = 6);
