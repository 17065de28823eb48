#pragma once
// Growing a book from a start position by drop-out expansion: the cheapest
// leaf of the book tree is expanded next, where a leaf costs a fixed amount
// per ply plus how much worse than the best its moves are on the way.

#include <functional>
#include <vector>

#include "book/book_writer.h"

class Engine;

// The value of a position (Black's point of view) as a search sees it.
using BookValueFunction = std::function<int(const Position &p, int side)>;

struct BookQuery {
    Position position;
    int side = 0;
};
// Values of several positions at once, in the order asked; empty on failure.
using BookBatchFunction = std::function<std::vector<int>(const std::vector<BookQuery> &queries)>;

// A batch function that asks `value` for one position after the other.
BookBatchFunction one_at_a_time(BookValueFunction value);

struct BookValue {
    BookQuery query;
    int value = 0;
};

struct BookGrowth {
    int positions = 10000;  // stop when the book holds this many positions
    int ply_cost = 8;       // score units per ply of a line
    BookBatchFunction values;
    std::function<void(int stored)> progress;  // after each new position; may be empty
    // Values found by an earlier run (a journal's), used instead of searching again.
    std::vector<BookValue> known;
    // Receives the values of every batch searched; false stops the growth
    // as a failed search does. May be empty.
    std::function<bool(const std::vector<BookValue> &found)> record;
};

// Every record has its best move, the second move when there is one, and
// the value of the best move, all from searches of the successors. Stops
// early, with what it has, when the batch function fails.
std::vector<BookRecord> grow_book(const BookGrowth &g, const Position &start, int side);

// A value function that searches with `engine` to a fixed depth, or for
// `seconds` when depth is 0, without the engine's book and without any game
// before the position. The engine must outlive the function, which empties
// the engine's table before each search: a fixed-depth value depends on the
// position, the weights and the table size alone, whichever job searches it
// and whatever was searched before.
BookValueFunction engine_book_value(Engine &engine, int depth, double seconds);
