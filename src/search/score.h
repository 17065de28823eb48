#pragma once
// The engine's scores, from one side's point of view. Static and database
// scores stay well inside (-WIN_SCORE, WIN_SCORE); a game that ends in the
// search scores WIN_SCORE less the distance of its end from the root, so
// that a nearer win scores higher and a nearer loss lower.

#include <climits>

#include "search/depth.h"

inline constexpr int WIN_SCORE = 4000;
inline constexpr int REPETITION_SCORE = -7;
inline constexpr int STOPPED_SCORE = INT_MAX;  // a search that was stopped: no score

// The side to move has won, or lost, `distance` plies from the root.
constexpr int win_in(Ply distance) { return WIN_SCORE - distance.count; }
constexpr int loss_in(Ply distance) { return distance.count - WIN_SCORE; }
