#pragma once
// A journal of the values a book build has searched, so that a build that
// stops (killed, machine off) continues where it stopped. The first line
// names what the values depend on; a journal with another first line is
// refused. Every later line holds one position and its value.

#include <cstdio>
#include <string>
#include <vector>

#include "bookbuilder/book_builder.h"

struct BookJournal {
    std::FILE *file = nullptr;
    std::string path;
};

// Opens `path` for appending, starting it with `header` when it is new or
// empty, and adds the values it already holds to `known`. An unfinished last
// line (a build stopped while writing) is cut off. False with `error` when
// the file cannot be read or written, its header differs or a line is damaged.
bool open_book_journal(const std::string &path, const std::string &header, std::vector<BookValue> &known,
                       BookJournal &journal, std::string &error);

// Appends and flushes `values`; false when they could not be written.
bool append_book_values(BookJournal &journal, const std::vector<BookValue> &values);

// Closes the file; false when the last writes failed.
bool close_book_journal(BookJournal &journal);
