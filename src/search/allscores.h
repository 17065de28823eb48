#pragma once
// The allscores driver: every root move gets its own exact score, iteration
// after iteration, instead of only the best one being proved.

#include <vector>

#include "board/move_list.h"
#include "search/hash_table.h"
#include "search/search_info.h"
#include "search/search_state.h"

struct SearchContext;

struct AllscoresRecord {
    Move move;
    Colour side = WHITE;
    int score = 0;           // Black's point of view
    int previous_score = 0;  // of the last completed iteration
    int index = 0;           // in the generated root list
    std::vector<WalkedEntry> protected_entries;
};

// Best for the side to move first (descending for Black, ascending for
// White); equal scores keep their order.
void sort_allscores(std::vector<AllscoresRecord> &records, Colour side);

struct AllscoresResult {
    int score = 0;
    int best_index = 0;
    int depth = 0;    // the last completed iteration, in plies
    SearchInfo last;  // the last completed iteration, with its principal variation
};

// Runs the iterations, reporting each completed one with every move's score.
AllscoresResult allscores_iterate(SearchContext &c, const SearchNode &root, const MoveList &moves, int max_depth,
                                  const InfoSink &on_info);
