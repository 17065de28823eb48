#pragma once
// Arithmetic on win/loss/draw values, always for the side to move: the
// order win > win-or-draw > draw > draw-or-loss > loss, with unknown (0) and
// not-in-database (-2) standing for "anything".

// The value for the other side: win and loss exchange, and so do
// win-or-draw and draw-or-loss.
int wld_negate(int v);

// The best of `best` and a new child value `v` for the side choosing.
int wld_combine(int best, int v);

// Whether a child value `v` reaches the upper bound `beta`.
bool wld_cuts_off(int v, int beta);

// Whether `best` raises the lower bound `alpha`.
bool wld_improves(int best, int alpha);
