#pragma once
// What a caller asks of one search.

struct SearchLimits {
    double time_per_move = 1.0;  // seconds the search may use (the soft and hard limits follow from it)
    int depth = 0;               // stop after this iteration; 0: only time stops the search
    bool analysis = false;       // no double depth steps
    bool allscores = false;      // every root move gets its own exact score
    bool fast = false;           // a fast game: the database check of the move only from a 1 s hard limit
    bool book = true;            // the opening book may answer
};
