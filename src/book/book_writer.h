#pragma once
// Writing a book file in the layout the reader expects: positions placed by
// their hash with linear probing, king sets collected from the positions.

#include <string>
#include <vector>

#include "board/position.h"

struct BookRecord {
    Position position;
    int side = 0;
    int best = 0;
    int second = 127;  // none
    int value = 0;     // Black's point of view
};

struct BookImage {
    std::string bytes;
    int positions = 0;   // records stored
    int skipped = 0;     // records that cannot be stored (no black piece, too many king sets, duplicate)
    int slot_count = 0;
    int probe_run = 0;
};

// Slots for `positions` records: about half of them left empty, which keeps
// probe runs short.
int book_slot_count(int positions);

BookImage make_book_image(const std::vector<BookRecord> &records);

// Writes the image to `path` through a temporary file; false on failure.
bool write_book_file(const std::string &path, const BookImage &image);
