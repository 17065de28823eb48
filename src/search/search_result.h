#pragma once
// What one search gives back.

#include <string>
#include <vector>

#include "board/position.h"
#include "search/search_info.h"

enum class ResultSource {
    SEARCH,     // iterative deepening or allscores
    BOOK,       // the opening book
    DATABASE,   // the distance database's move and text
    NO_MOVES,   // the side to move has no move: the game is lost
    ILLEGAL,    // the position is not legal; nothing was searched
};

struct SearchResult {
    Move best;
    int score = 0;              // Black's point of view
    bool reliable = false;      // false: a forced move played without a real search
    ResultSource source = ResultSource::SEARCH;
    std::string answer_text;    // the book's or the database's own line
    // The search's own choice when the database check replaced it by a
    // move that keeps the database's win or draw (`best`).
    bool database_replaced = false;
    Move search_choice;
    SearchInfo last;            // the last finished iteration (SEARCH)
};
