#include "search/engine.h"

// No opening book is loaded: the engine always searches.
bool book_move(const Position &, int, const MoveList &, Move *, int *) { return false; }
