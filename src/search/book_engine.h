#pragma once
// The engine's opening book: loaded once at start-up, then asked by getmove
// (book_move in engine.h) and by the ponder-move prediction.

#include <string>

#include "board/move_list.h"
#include "book/book.h"

// "Tarnwick.odb" in the working folder when there is one, else the copy next
// to the running executable.
std::string program_book_path();

// Loads the book at `path` (default: program_book_path()) and seeds the
// book's random numbers from the clock. A missing or outdated book is no failure.
BookLoad load_engine_book(const std::string &path = program_book_path());
void unload_engine_book();
bool engine_book_loaded();

// The book mode used by book_move: 0 off, 1 all kinds of moves, 2 good
// moves, 3 best moves. Follows the settings' book mode unless set here.
void set_engine_book_mode(int mode);
int engine_book_mode();

// The book's answer for the root: the move, its value and the information
// text (`text` holds 2000 characters, may be null). False when the book
// is off, not loaded, or has nothing for the position.
bool book_answer(const Position &p, int side, const MoveList &moves, Move *best, int *score, char *text);
