#pragma once
// Choosing a book move: line values along the book's main lines, the sorted
// candidate entries for the root moves, the random pick and the information text.

#include <string>
#include <vector>

#include "board/move_list.h"
#include "book/book.h"
#include "book/book_random.h"

inline constexpr int BOOK_MODE_OFF = 0;
inline constexpr int BOOK_MODE_ALL = 1;   // "All kinds of moves"
inline constexpr int BOOK_MODE_GOOD = 2;  // "Good moves"
inline constexpr int BOOK_MODE_BEST = 3;  // "Best moves"

struct BookEntry {
    int index = 0;        // root move index
    int length = 0;       // book positions that follow on the line
    bool chosen = false;  // a candidate
    bool in_book = false;
    bool best = false;
    bool second = false;
    int value = 0;        // Black's point of view
};

// The root moves' entries in their sorted order with the candidates marked;
// empty when the root is not in the book.
std::vector<BookEntry> book_entries(OpeningBook &book, const Position &p, int side, const MoveList &moves, int mode);

struct BookChoice {
    int move_index = -1;
    int value = 0;
    std::string text;
};

// Picks one candidate at random; false when the root is not in the book or
// nothing qualifies.
bool book_probe(OpeningBook &book, const Position &p, int side, const MoveList &moves, int mode, BookRandom &rng,
                BookChoice &out);

// The information text for `entries` with `chosen` (a position in entries) played.
std::string book_text(const Position &p, const MoveList &moves, const std::vector<BookEntry> &entries, int chosen);
