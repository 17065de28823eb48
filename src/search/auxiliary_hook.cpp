#include "search/engine.h"

// No distance database is open: nothing to answer.
bool auxiliary_database_move(const Position &, int, Move *, int *, char *) { return false; }
