#pragma once
// The opening book in memory: header fields, king sets, position slots and a
// scratch record per slot for the probe's line values.

#include <cstdint>
#include <string>
#include <vector>

#include "book/book_format.h"
#include "platform/log_sink.h"

struct BookScratch {
    std::int16_t value = 0;
    std::uint8_t marked = 0;
    std::uint8_t length = 0;  // saturates at 255
};

struct OpeningBook {
    std::string version;
    std::int32_t positions = 0;
    std::int32_t slot_count = 0;     // N
    std::int32_t probe_run = 0;      // L
    std::vector<Bitboard> king_sets;
    std::vector<BookSlot> slots;
    std::vector<std::uint8_t> ignored;  // damaged slots that never match
    std::vector<BookScratch> scratch;
    std::string file_name;
    bool loaded = false;
};

enum class BookLoad { LOADED, MISSING, OLD_VERSION, DAMAGED };

// Reads and checks a book file. A damaged or older file leaves `book`
// unloaded with a line in `log`; damaged positions are ignored one by one
// (a line each, up to ten); a book that loads says so in `log`.
// `why`, when given, is set to the reason a file could not be read (MISSING).
BookLoad load_book(const std::string &path, OpeningBook &book, const LogSink &log, std::string *why = nullptr);

// Checks the bytes of a whole file; `name` is used in the log lines.
BookLoad read_book(const std::string &bytes, const std::string &name, OpeningBook &book, const LogSink &log);

inline bool book_slot_empty(const BookSlot &s) { return s.black == 0; }

// The slot holding (p, side), or -1.
int book_find(const OpeningBook &book, const Position &p, int side);

// The whole position stored in a slot (kings from its king set).
Position book_slot_position(const OpeningBook &book, const BookSlot &s);
